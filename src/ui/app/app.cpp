// ui/app/: the application's glue. The program entry below, the title from
// the executable's name, the fonts the layout names, Qt's own texts in the
// user's language and the termination signals that close the window.
//
// zevlon: the window program. It exits with 0, with 2 for a command line it
// does not understand; a termination signal closes the window as its close
// box does. "zevlon FILE.zevlon" opens with the scenario's inputs in the
// fields.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "ui/app/app_title.h"
#include "ui/app/command_line.h"
#include "ui/app/qt_translations.h"
#include "ui/app/termination_signals.h"
#include "ui/files/scenario_commands.h"
#include "ui/form/main_window.h"
#include "zevlon_version.h"

namespace {

// --help and --version: a text that did not all reach its reader (a full
// disk, a closed pipe) is a failure, as the batch tool's is.
int PrintText(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) == EOF || std::fclose(stdout) != 0) {
        std::fprintf(stderr, "Cannot write standard output: %s.\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) makes a large save fail with "File too
    // large" in its message box instead of killing the session.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before QApplication, which cannot be made without a display.
    zevlon::WindowCommandLine commandLine;
    try {
        commandLine = zevlon::ParseWindowCommandLine({argv + 1, argv + argc});
    } catch (const zevlon::WindowUsageError& error) {
        std::fprintf(stderr, "zevlon: %s\nTry 'zevlon --help' for more information.\n", error.what());
        return 2;
    }
    if (commandLine.Asked == zevlon::WindowCommandLine::Request::Help) return PrintText(zevlon::WindowUsageText());
    if (commandLine.Asked == zevlon::WindowCommandLine::Request::Version) return PrintText(zevlon::WindowVersionText());
    std::optional<QString> scenarioFile;
    if (commandLine.ScenarioFile) scenarioFile = QFile::decodeName(commandLine.ScenarioFile->c_str());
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
    QTimer::singleShot(0, form2, [form2, scenarioFile] { zevlon::OpenScenarioArgument(*form2, scenarioFile); });
    application.exec();
    return 0;
}
