#include "output/named_temporaries.h"

#include <sys/stat.h>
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

struct NamedTemporary {
    char Path[PATH_MAX + 1];
    bool Identified;  // only while the name holds this file
    dev_t Device;
    ino_t Inode;
};

NamedTemporary gNames[kSlots];
std::atomic<int> gStates[kSlots];

bool HoldsItsFile(const NamedTemporary& temporary) {
    if (!temporary.Identified) return true;
    struct stat status {};
    return lstat(temporary.Path, &status) == 0 && status.st_dev == temporary.Device && status.st_ino == temporary.Inode;
}

extern "C" void RemoveNamedAndDie(int signal) {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (gStates[slot].load(std::memory_order_acquire) == 2 && HoldsItsFile(gNames[slot])) unlink(gNames[slot].Path);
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

int RemoveOnSignals(const std::string& path, int file) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
    struct stat status {};
    if (path.size() > PATH_MAX || (file >= 0 && fstat(file, &status) != 0)) return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        int free = 0;
        if (!gStates[slot].compare_exchange_strong(free, 1, std::memory_order_acquire)) continue;
        NamedTemporary& temporary = gNames[slot];
        std::memcpy(temporary.Path, path.c_str(), path.size() + 1);
        temporary.Identified = file >= 0;
        temporary.Device = status.st_dev;
        temporary.Inode = status.st_ino;
        gStates[slot].store(2, std::memory_order_release);
        return slot;
    }
    return -1;
}

void ForgetNamedTemporary(int handle) {
    if (handle >= 0) gStates[handle].store(0, std::memory_order_release);
}

}  // namespace zevlon::output
