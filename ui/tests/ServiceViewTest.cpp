// The service view: the PLC values it shows, read through the locked proxy,
// and its refreshes.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <cstdlib>
#include <memory>

#include "frame/MachineIdentifier.h"
#include "production/PLC_Daten_Krv.h"
#include "production/PointerSavePLC_Daten.h"
#include "production/SavePLC_Daten.h"
#include "ui/ServiceView.h"
#include "ui/tests/QtTestApp.h"

namespace {

// GoogleTest builds a new fixture for each test, so axis values set in one test do not reach the
// next.
class ServiceViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        krv::ui::test::App();
        view.SetProxy(&proxy);
    }
    // The order matters: members are destroyed in reverse, so the view goes before the proxy it
    // points to, and the proxy before the data it guards.
    CPLC_Daten_Krv daten;
    CSavePLC_Daten proxy{&daten};
    CServiceView view;
};

constexpr int kAll[] = {CServiceView::kIdX1,     CServiceView::kIdY1,   CServiceView::kIdZ1, CServiceView::kIdA1,
                        CServiceView::kIdC1,     CServiceView::kIdX2,   CServiceView::kIdY2, CServiceView::kIdZ2,
                        CServiceView::kIdAngle2, CServiceView::kIdSpare};

TEST_F(ServiceViewTest, BeforeTheFirstStatusReplyEveryValueIsUnset)
{
    // A new view is waiting for its first refresh, and Refresh clears that state even when there
    // are no values to show.
    EXPECT_TRUE(view.RefreshPending());
    view.Refresh();
    EXPECT_FALSE(view.RefreshPending());
    for (int id : kAll)
        EXPECT_EQ(view.ControlText(id), "????.??? ") << id;

    // Without any PLC data (no proxy, no manager) the same, and the line
    // under the values says why.
    CServiceView bare;
    bare.Refresh();
    for (int id : kAll)
        EXPECT_EQ(bare.ControlText(id), "????.??? ") << id;
    // The label is found by its Qt object name, so renaming it in the view makes findChild return
    // null here.
    const auto* link = bare.findChild<QLabel*>(QStringLiteral("linkState"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text().toStdString(), "PLC link: none (no machine set up)");
}

TEST_F(ServiceViewTest, ShowsTheReportedValues)
{
    // The four elements fill X, Y, Z and the angle of their group in this order. -9999999.0 stands
    // for an unset value and shows as question marks, as X2 does below. C1 and the spare field
    // take nothing from these arrays and stay unset.
    daten.m_dAchsen1 = {1234.5, -20.25, 0.0, 90.0};
    daten.m_dAchsen2 = {-9999999.0, 7.0, 8.125, 45.0};
    view.Refresh();
    struct Case {
        int id;
        const char* text;
    };
    for (const Case c : {Case{CServiceView::kIdX1, "1234.500 "}, Case{CServiceView::kIdY1, "-20.250 "},
                         Case{CServiceView::kIdZ1, "0.000 "}, Case{CServiceView::kIdA1, "90.000 "},
                         Case{CServiceView::kIdC1, "????.??? "}, Case{CServiceView::kIdX2, "????.??? "},
                         Case{CServiceView::kIdY2, "7.000 "}, Case{CServiceView::kIdZ2, "8.125 "},
                         Case{CServiceView::kIdAngle2, "45.000 "}, Case{CServiceView::kIdSpare, "????.??? "}})
        EXPECT_EQ(view.ControlText(c.id), c.text) << c.id;
}

TEST_F(ServiceViewTest, RefreshesOnOthersUpdatesAndOnMessage1029)
{
    daten.m_dAchsen1[0] = 1.0;
    // The view passes itself as the sender, so the new value 1.0 must not appear yet. The null
    // sender afterwards counts as someone else and does refresh.
    view.OnUpdate(&view);
    EXPECT_EQ(view.ControlText(CServiceView::kIdX1), "????.??? ") << "its own update is ignored";
    view.OnUpdate(nullptr);
    EXPECT_EQ(view.ControlText(CServiceView::kIdX1), "1.000 ");

    daten.m_dAchsen1[0] = 2.0;
    // A neighbouring message number must leave the old text, although the data already holds 2.0.
    view.OnMessage(1028);
    EXPECT_EQ(view.ControlText(CServiceView::kIdX1), "1.000 ");
    view.OnMessage(CServiceView::kMsgRefresh);
    EXPECT_EQ(view.ControlText(CServiceView::kIdX1), "2.000 ");

    // Posted through the queue, as the worker thread's messages arrive.
    daten.m_dAchsen1[0] = 3.0;
    // The queue takes ownership of a posted event and deletes it after delivery, so it must come
    // from new. The number travels as an offset to QEvent::User, and nothing changes until
    // processEvents delivers it.
    QCoreApplication::postEvent(&view, new QEvent(static_cast<QEvent::Type>(QEvent::User + 1029)));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.ControlText(CServiceView::kIdX1), "3.000 ");
}

TEST_F(ServiceViewTest, ARefreshLeavesTheProxyFree)
{
    // Every value was read through a forwarder that gave the lock back.
    daten.m_dAchsen1[0] = 5.0;
    view.Refresh();
    CPointerSavePLC_Daten handle(CMachineIdentifier::kTypeKrv, &proxy);
    // A non-null pointer shows that the proxy can be taken again after the refresh. Release then
    // gives it back.
    ASSERT_NE(handle.GetPointerPLC_Daten(__FILE__, __LINE__), nullptr);
    handle.Release();
    EXPECT_EQ(view.ControlText(CServiceView::kIdX1), "5.000 ");
}

TEST_F(ServiceViewTest, CreatableByName)
{
    const CRuntimeClass* cls = RUNTIME_CLASS(CServiceView);
    // CreateObject hands over a raw pointer that the caller must delete, which unique_ptr does.
    std::unique_ptr<CObject> obj(cls->CreateObject());
    ASSERT_NE(dynamic_cast<CServiceView*>(obj.get()), nullptr);
}

}  // namespace

namespace {

// The view as a user sees it at its default size (KRV_SCREENSHOT_DIR).
TEST(ScreenshotServiceView, ValuesWithUnitsAndTheLinkState)
{
    // Qt needs its application object before the first widget, so this call precedes the view.
    krv::ui::test::App();
    CPLC_Daten_Krv daten;
    // The second group is left unset, so the picture shows numbers beside question marks.
    daten.m_dAchsen1 = {1234.5, -20.25, 0.0, 90.0};
    CSavePLC_Daten proxy{&daten};
    CServiceView view;
    view.SetProxy(&proxy);
    view.Refresh();
    // The view is not shown, so it is given its preferred size before grab() renders it.
    view.adjustSize();
    const QImage image = view.grab().toImage();
    ASSERT_FALSE(image.isNull());
    if (const char* dir = std::getenv("KRV_SCREENSHOT_DIR"))
        image.save(QString::fromUtf8(dir) + "/service-view.png");
}

}  // namespace
