/*
 * Walks a window tree depth first and keeps one setting per recorded window in a list shared by
 * all instances. addWnd starts the walk, Record fills a setting according to the window's kind,
 * and Store puts it into the list under the mutex.
 */
#include "frame/WindowPositioningWrapper.h"

#include <mutex>

#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"

namespace {

std::mutex& SettingsLock()
{
    static std::mutex lock;
    return lock;
}

// Callers must hold SettingsLock while they use the returned reference.
std::vector<krv::WindowSetting>& SettingsList()
{
    static std::vector<krv::WindowSetting> list;
    return list;
}

void Store(krv::WindowSetting setting)
{
    std::lock_guard lock(SettingsLock());
    for (krv::WindowSetting& s : SettingsList()) {
        if (s.name == setting.name) {
            // Overwriting in place keeps the setting's position in the list.
            s = std::move(setting);
            return;
        }
    }
    SettingsList().push_back(std::move(setting));
}

}  // namespace

WindowPositioningWrapper::WindowPositioningWrapper() = default;
WindowPositioningWrapper::~WindowPositioningWrapper() = default;

bool WindowPositioningWrapper::addWnd(const krv::LayoutWindow* window, const std::string& name)
{
    if (window == nullptr)
        return false;
    Record(*window, name);
    return true;
}

// A window of kind Other gets no setting of its own, but its children are still visited, so a
// splitter inside a plain frame is recorded.
void WindowPositioningWrapper::Record(const krv::LayoutWindow& window, const std::string& name)
{
    using Kind = krv::LayoutWindow::Kind;
    const Kind kind = window.GetKind();
    if (kind != Kind::Other) {
        krv::WindowSetting s;
        s.name = name + getNameGlobal(&window);
        s.kind = kind;
        switch (kind) {
        case Kind::Splitter:
            s.columns = window.Columns();
            s.rows = window.Rows();
            break;
        case Kind::ReportList: s.columnWidths = window.ColumnWidths(); break;
        case Kind::MachiningView:
            s.transparency = window.Transparency();
            // Switch i belongs to control 6837 + i, so index 0 reads 6837 and index 5 reads 6842.
            for (int i = 0; i < 6; ++i)
                s.switches[static_cast<std::size_t>(i)] = window.IsChecked(kFirstSwitchControl + i);
            break;
        case Kind::OpenGlView: s.transparency = window.Transparency(); break;
        case Kind::Other: break;
        }
        // The lock is taken per setting inside Store, so it is not held while the windows are
        // queried or during the recursion.
        Store(std::move(s));
    }
    for (const krv::LayoutWindow* child : window.Children()) {
        if (child != nullptr)
            Record(*child, name);
    }
}

std::vector<krv::WindowSetting> WindowPositioningWrapper::GetSettings()
{
    std::lock_guard lock(SettingsLock());
    // The copy is made before the lock is released, so callers can go through it while other
    // threads record.
    return SettingsList();
}

void WindowPositioningWrapper::ClearSettings()
{
    std::lock_guard lock(SettingsLock());
    SettingsList().clear();
}

std::string WindowPositioningWrapper::GetFileName()
{
    const std::string directory =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectoryMainKonfiguration() : std::string();
    return krv::JoinPath(directory, "CamWindowPositioning.xml").string();
}
