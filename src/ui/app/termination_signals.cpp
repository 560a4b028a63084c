#include "ui/app/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace zevlon {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// [0] is read on the GUI thread, [1] written by the signal handler.
int signalSocket[2] = {-1, -1};

// A signal handler may do next to nothing: it only wakes the GUI thread.
extern "C" void WakeGuiThread(int) {
    const int savedErrno = errno;
    const char byte = 1;
    (void)!::write(signalSocket[1], &byte, 1);
    errno = savedErrno;
}

void CloseWindows() {
    char bytes[64];
    while (::read(signalSocket[0], bytes, sizeof bytes) > 0) {
    }
    QApplication::closeAllWindows();
}

}  // namespace

void CloseWindowsOnTerminationSignals() {
    // Non-blocking, so that a burst of signals can never block the handler.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSocket) != 0) {
        qWarning("zevlon: termination signals keep their default action: %s", std::strerror(errno));
        return;
    }
    auto* notifier = new QSocketNotifier(signalSocket[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, &CloseWindows);

    struct sigaction action = {};
    action.sa_handler = WakeGuiThread;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) {
        // A signal the program was started ignoring (nohup, a background job)
        // stays ignored.
        struct sigaction previous = {};
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace zevlon
