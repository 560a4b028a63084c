#include "output/named_temporaries.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>

namespace zevlon::output {
namespace {

// A slot is claimed (1) while its name is written and read by the handler
// only once complete (2).
constexpr int kSlots = 32;
char gNames[kSlots][PATH_MAX + 1];
std::atomic<int> gStates[kSlots];

extern "C" void RemoveNamedAndDie(int signal) {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (gStates[slot].load(std::memory_order_acquire) == 2) unlink(gNames[slot]);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Only signals whose default action is still in force: one the program
// handles itself (the window closes on SIGTERM) or was started ignoring
// keeps that.
void InstallHandlers() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU}) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_DFL) std::signal(signal, RemoveNamedAndDie);
    }
}

}  // namespace

int RemoveOnSignals(const std::string& path) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
    if (path.size() > PATH_MAX) return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        int free = 0;
        if (!gStates[slot].compare_exchange_strong(free, 1, std::memory_order_acquire)) continue;
        std::memcpy(gNames[slot], path.c_str(), path.size() + 1);
        gStates[slot].store(2, std::memory_order_release);
        return slot;
    }
    return -1;
}

void ForgetNamedTemporary(int handle) {
    if (handle >= 0) gStates[handle].store(0, std::memory_order_release);
}

}  // namespace zevlon::output
