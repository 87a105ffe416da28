#pragma once
// One QApplication for the dialog tests (offscreen platform, set by CTest).

#include <QApplication>

namespace krv::ui::test {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() != nullptr
                                   ? static_cast<QApplication*>(QApplication::instance())
                                   : new QApplication(argc, argv);
    return *app;
}

}  // namespace krv::ui::test
