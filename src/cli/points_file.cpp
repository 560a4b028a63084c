#include "cli/points_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "cli/checked_output.h"
#include "numeric/math_errors.h"

namespace zevlon::cli {
namespace {

// The temporary files of the run (one a pass that records its points),
// removed should a signal end the tool before they are renamed (Ctrl-C, a
// closed pipe on standard output). A slot is claimed (1) while its name is
// written and read by the handler only once complete (2).
constexpr int kPendingSlots = 32;
char gPendingTemporary[kPendingSlots][PATH_MAX + 1];
std::atomic<int> gPendingState[kPendingSlots];

void RemovePendingAndDie(int signal) {
    for (int slot = 0; slot < kPendingSlots; ++slot) {
        if (gPendingState[slot].load(std::memory_order_acquire) == 2) unlink(gPendingTemporary[slot]);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallRemovalHandlers() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_DFL) std::signal(signal, RemovePendingAndDie);
    }
}

// Returns the slot that holds `path`, or -1 when none is free.
int RemoveOnSignals(const std::string& path) {
    static std::once_flag installed;
    std::call_once(installed, InstallRemovalHandlers);
    if (path.size() > PATH_MAX) return -1;
    for (int slot = 0; slot < kPendingSlots; ++slot) {
        int free = 0;
        if (!gPendingState[slot].compare_exchange_strong(free, 1, std::memory_order_acquire)) continue;
        std::memcpy(gPendingTemporary[slot], path.c_str(), path.size() + 1);
        gPendingState[slot].store(2, std::memory_order_release);
        return slot;
    }
    return -1;
}

void ForgetOnSignals(int slot) {
    if (slot >= 0) gPendingState[slot].store(0, std::memory_order_release);
}

[[noreturn]] void ThrowCreateFailure(const std::string& path) {
    throw Error("Cannot create file '" + path + "': " + std::strerror(errno));
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode a newly created file gets, so the result looks as if written in
// place. Read once: umask can only be read by setting it, which must not
// race with a file opened on another thread.
mode_t NewFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
    }();
    return mode;
}

}  // namespace

PointsFile::PointsFile(const std::string& path) {
    if (path == "-") {
        stream_ = stdout;
        destination_ = kStandardOutput;
        return;
    }
    destination_ = "file '" + path + "'";
    std::string target = path;
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        // Replace the file the link names, not the link.
        if (const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
            resolved) {
            target = resolved.get();
        }
    }
    const bool exists = stat(target.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        // A FIFO waits here for its reader, as any writer would.
        stream_ = std::fopen(path.c_str(), "wb");
        if (!stream_) ThrowCreateFailure(path);
        return;
    }
    OpenReplacement(target, path);
    const mode_t mode = exists ? (status.st_mode & 07777) : NewFileMode();
    if (fchmod(fileno(stream_), mode) != 0) {
        const int reason = errno;
        Discard();
        errno = reason;
        ThrowCreateFailure(path);
    }
}

void PointsFile::OpenReplacement(const std::string& target, const std::string& path) {
    const std::string folder = FolderOf(target);
    const std::string name = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    std::string pattern = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) ThrowCreateFailure(path);
    temporary_ = pattern;
    target_ = target;
    pendingSlot_ = RemoveOnSignals(temporary_);
    stream_ = fdopen(descriptor, "wb");
    if (!stream_) {
        const int reason = errno;
        close(descriptor);
        Discard();
        errno = reason;
        ThrowCreateFailure(path);
    }
}

PointsFile::~PointsFile() { Discard(); }

void PointsFile::Discard() {
    if (stream_ && stream_ != stdout) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        ForgetOnSignals(pendingSlot_);
        pendingSlot_ = -1;
        temporary_.clear();
    }
}

void PointsFile::Commit() {
    if (stream_ == stdout) {
        FlushText(stdout, destination_);
        return;
    }
    FlushText(stream_, destination_);
    std::FILE* const stream = stream_;
    stream_ = nullptr;
    errno = 0;
    if (std::fclose(stream) != 0) ThrowWriteFailure(destination_);
    if (temporary_.empty()) return;
    errno = 0;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) ThrowWriteFailure(destination_);
    ForgetOnSignals(pendingSlot_);
    pendingSlot_ = -1;
    temporary_.clear();
}

}  // namespace zevlon::cli
