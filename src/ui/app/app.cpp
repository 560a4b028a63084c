// ui/app/: the application's glue. The program entry below, the title from
// the executable's name, the fonts the layout names, Qt's own texts in the
// user's language and the termination signals that close the window.
//
// zevlon: the window program. It always exits with 0; a termination signal
// closes the window as its close box does. "zevlon FILE.zevlon" opens with
// the scenario's inputs in the fields.
#include <QApplication>
#include <QTimer>
#include <csignal>

#include "ui/app/app_title.h"
#include "ui/app/qt_translations.h"
#include "ui/app/termination_signals.h"
#include "ui/files/scenario_commands.h"
#include "ui/form/main_window.h"
#include "zevlon_version.h"

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) makes a large save fail with "File too
    // large" in its message box instead of killing the session.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    // Before anything that takes a while (the window, a scenario given), so
    // that TERM and Ctrl+C always close the program as its close box does.
    zevlon::CloseWindowsOnTerminationSignals();
    zevlon::InstallApplicationTitle();
    zevlon::InstallQtTranslations();
    QCoreApplication::setApplicationVersion(QString::fromLatin1(zevlon::kVersion));
    // The desktop entry's name without ".desktop": how a desktop finds the
    // entry and the icon for the window (on Wayland it is the app id).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(zevlon::kApplicationId));
    auto* form2 = new zevlon::MainWindow;  // deletes itself when closed
    form2->show();
    // Once the loop runs, so that a failure's box has a shown window behind it.
    QTimer::singleShot(0, form2, [form2] { zevlon::OpenScenarioArgument(*form2, QCoreApplication::arguments()); });
    application.exec();
    return 0;
}
