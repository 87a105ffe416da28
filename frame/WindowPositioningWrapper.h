#pragma once
// The window layout recorder: views register their window trees under a name,
// and the recorder keeps, module-wide, the splitter sizes, table column widths
// and view switches it finds there, one setting per window. A new setting
// replaces one of the same name. The settings stay in memory.

#include <array>
#include <string>
#include <vector>

#include "foundation/Helpers.h"

namespace krv {

// What the recorder needs to know of a window; the user interface implements
// it over its own window objects.
class LayoutWindow : public WindowDescription {
public:
    enum class Kind { Other, Splitter, ReportList, MachiningView, OpenGlView };
    struct PaneSize {
        int index = 0;
        int size = 0;
        int minSize = 0;
    };

    virtual Kind GetKind() const = 0;
    // The windowed child windows, in order.
    virtual std::vector<const LayoutWindow*> Children() const = 0;
    // Splitter: its columns and rows.
    virtual std::vector<PaneSize> Columns() const { return {}; }
    virtual std::vector<PaneSize> Rows() const { return {}; }
    // List control in report view: the widths of its columns.
    virtual std::vector<int> ColumnWidths() const { return {}; }
    // OpenGL views: the transparency value.
    virtual double Transparency() const { return 0.0; }
    // Machining view: the check state of a display switch (6837 .. 6842).
    virtual bool IsChecked(int /*controlId*/) const { return false; }
};

struct WindowSetting {
    std::string name;
    LayoutWindow::Kind kind = LayoutWindow::Kind::Other;
    std::vector<LayoutWindow::PaneSize> columns;
    std::vector<LayoutWindow::PaneSize> rows;
    std::vector<int> columnWidths;
    double transparency = 0.0;
    // Spindle, machine, collision observation, working plane, removed area, intersection.
    std::array<bool, 6> switches{};
};

}  // namespace krv

class WindowPositioningWrapper {
public:
    static constexpr int kFirstSwitchControl = 6837;

    WindowPositioningWrapper();
    ~WindowPositioningWrapper();

    // Records the window and its windowed children, recursively, under name
    // followed by each window's layout key. False for no window.
    bool addWnd(const krv::LayoutWindow* window, const std::string& name);

    // The module-wide settings recorded so far (a copy).
    static std::vector<krv::WindowSetting> GetSettings();
    static void ClearSettings();
    // "<main-configuration directory>/CamWindowPositioning.xml".
    static std::string GetFileName();

private:
    void Record(const krv::LayoutWindow& window, const std::string& name);
};
