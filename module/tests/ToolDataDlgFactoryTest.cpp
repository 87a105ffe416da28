#include <gtest/gtest.h>

#include <QApplication>

#include "module/GlobalMachineAccess_Krv.h"
#include "ui/ToolDataDlg.h"

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "module_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

TEST(ToolDataDlgFactory, TheAccessObjectOfThisModelCreatesItsDialog)
{
    App();
    CGlobalMachineAccess_Krv access;
    std::unique_ptr<CToolDataDlg> dlg;
    ASSERT_TRUE(access.CreateToolDataDlg(dlg));
    EXPECT_NE(dynamic_cast<CToolDataDlg_Krv*>(dlg.get()), nullptr);
    EXPECT_EQ(dlg->TemplateId(), 260);
}

}  // namespace
