#include "frame/Vericut.h"

#include "frame/WindowPositioningWrapper.h"
#include "frame/tests/FrameTestFixture.h"
#include "module/GlobalMachineAccess_Krv.h"

using VericutTest = FrameHostTest;

TEST_F(VericutTest, MissingFileIsCreatedWithOneDisabledEntry)
{
    manager_->m_strDirMainKonfiguration = dir_.string();
    manager_->m_RealMachine = CMachineIdentifier(8, 1);
    CVericut vericut;
    EXPECT_FALSE(vericut.IsActive());
    EXPECT_EQ(vericut.getMachineDataSet().m_strMachine, "KRV");
    const std::string xml = ReadFile(dir_ / "Vericut.xml");
    EXPECT_NE(xml.find("<m_strMachine>KRV</m_strMachine>"), std::string::npos);
    EXPECT_NE(xml.find("<m_bEnabled>false</m_bEnabled>"), std::string::npos);
}

TEST_F(VericutTest, EntryIsFoundByExactNameOnly)
{
    const auto file = dir_ / "Vericut.xml";
    MACHINEDATASET entry;
    entry.m_strMachine = "krv";
    entry.m_bEnabled = true;
    entry.m_strNCPath = "/sim/nc";
    ASSERT_TRUE(CVericut::WriteEntry(file, entry));
    EXPECT_FALSE(CVericut(file, "KRV").IsActive());
    entry.m_strMachine = "KRV";
    entry.m_nWerkzeugMagazine = 2;
    ASSERT_TRUE(CVericut::WriteEntry(file, entry));
    const CVericut vericut(file, "KRV");
    EXPECT_TRUE(vericut.IsActive());
    EXPECT_EQ(vericut.getMachineDataSet().m_strNCPath, "/sim/nc");
    EXPECT_EQ(vericut.getMachineDataSet().m_nWerkzeugMagazine, 2);
}

TEST_F(VericutTest, UnreadableFileIsReportedAndKept)
{
    const auto file = dir_ / "Vericut.xml";
    WriteFile(file, "<VericutXmlStructure><m_list>");
    const CVericut vericut(file, "KRV");
    EXPECT_FALSE(vericut.IsActive());
    EXPECT_EQ(window_.CountOf(1062), 1u);
    EXPECT_EQ(ReadFile(file), "<VericutXmlStructure><m_list>");
}

TEST_F(VericutTest, NcDirectoryFollowsOfficeSwitchAndSimulation)
{
    manager_->m_strDirMainKonfiguration = dir_.string();
    manager_->m_RealMachine = CMachineIdentifier(8, 1);
    CGlobalMachineAccess_Krv access;
    access.m_strDirNcFiles = "/machine/nc";
    manager_->m_MainKonfiguration.m_bVericut = false;
    EXPECT_EQ(access.GetDirectoryNcProgramme(), "/machine/nc");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "Vericut.xml"));  // never read with the switch off

    MACHINEDATASET entry;
    entry.m_strMachine = "KRV";
    entry.m_bEnabled = true;
    entry.m_strNCPath = "/sim/nc";
    ASSERT_TRUE(CVericut::WriteEntry(dir_ / "Vericut.xml", entry));
    manager_->m_MainKonfiguration.m_bVericut = true;
    manager_->m_MainKonfiguration.m_bBueroVersion = true;
    EXPECT_EQ(access.GetDirectoryNcProgramme(), "/sim/nc");
    manager_->m_MainKonfiguration.m_bBueroVersion = false;
    EXPECT_EQ(access.GetDirectoryNcProgramme(), "/machine/nc");
}

namespace {

class FakeWindow : public krv::LayoutWindow {
public:
    FakeWindow(std::string cls, int id, Kind kind, const FakeWindow* parent = nullptr)
        : cls_(std::move(cls)), id_(id), kind_(kind), parent_(parent)
    {}
    const WindowDescription* Parent() const override { return parent_; }
    std::string RuntimeClassName() const override { return cls_; }
    int ControlId() const override { return id_; }
    Kind GetKind() const override { return kind_; }
    std::vector<const LayoutWindow*> Children() const override { return children_; }
    std::vector<PaneSize> Columns() const override { return {{0, 200, 20}, {1, 300, 20}}; }
    std::vector<int> ColumnWidths() const override { return {40, 80}; }
    double Transparency() const override { return 0.5; }
    bool IsChecked(int id) const override { return id == 6838; }

    std::vector<const LayoutWindow*> children_;

private:
    std::string cls_;
    int id_;
    Kind kind_;
    const FakeWindow* parent_;
};

}  // namespace

TEST(WindowPositioningTest, RecordsSettingsOfTheWindowTree)
{
    using Kind = krv::LayoutWindow::Kind;
    WindowPositioningWrapper::ClearSettings();
    FakeWindow frame("CFrameWnd", 1, Kind::Other);
    FakeWindow splitter("CSplitterWnd", 2, Kind::Splitter, &frame);
    FakeWindow view("CGLWorkings", 59648, Kind::MachiningView, &splitter);
    FakeWindow list("CListCtrl", 7, Kind::ReportList, &frame);
    frame.children_ = {&splitter, &list};
    splitter.children_ = {&view};

    WindowPositioningWrapper recorder;
    EXPECT_FALSE(recorder.addWnd(nullptr, "x"));
    ASSERT_TRUE(recorder.addWnd(&frame, "Main"));
    ASSERT_TRUE(recorder.addWnd(&frame, "Main"));  // the same names replace, not add
    const auto settings = WindowPositioningWrapper::GetSettings();
    ASSERT_EQ(settings.size(), 3u);
    EXPECT_EQ(settings[0].kind, Kind::Splitter);
    EXPECT_EQ(settings[0].columns.size(), 2u);
    EXPECT_EQ(settings[1].kind, Kind::MachiningView);
    EXPECT_TRUE(settings[1].switches[1]);
    EXPECT_FALSE(settings[1].switches[0]);
    EXPECT_EQ(settings[2].columnWidths, (std::vector<int>{40, 80}));
    EXPECT_EQ(settings[2].name.rfind("Main", 0), 0u);
    WindowPositioningWrapper::ClearSettings();
}
