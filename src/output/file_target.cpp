#include "output/file_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "output/extended_attributes.h"
#include "output/named_temporaries.h"

namespace zevlon::output {
namespace {

// As the kernel counts them: more links than this on one path is a loop.
constexpr int kMaxLinkHops = 40;

[[noreturn]] void Throw(int reason) { throw FileFailure(reason); }
[[noreturn]] void ThrowErrno() { Throw(errno); }

struct SplitName {
    std::string Folder;
    std::string Name;
};

SplitName Split(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The name a write through `path` lands on: its last part's links followed
// one by one, as the kernel follows them, to a name that is no link (or
// names nothing yet). The folders on the way are the kernel's to follow.
SplitName FinalName(const std::string& path) {
    SplitName final = Split(path);
    for (int hop = 0;; ++hop) {
        const std::string here = final.Folder + "/" + final.Name;
        char target[PATH_MAX + 1];
        const ssize_t size = readlink(here.c_str(), target, PATH_MAX);
        if (size < 0) {
            if (errno == EINVAL || errno == ENOENT) return final;
            ThrowErrno();
        }
        if (hop == kMaxLinkHops) Throw(ELOOP);
        const SplitName next = Split(std::string(target, static_cast<std::size_t>(size)));
        if (target[0] == '/') {
            final = next;
        } else {
            final = {next.Folder == "." && std::strchr(target, '/') == nullptr ? final.Folder
                                                                               : final.Folder + "/" + next.Folder,
                     next.Name};
        }
    }
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// -1, or the standard stream (0, 1, 2) that is the same file.
int StandardStreamOf(const struct stat& file) {
    for (int stream = 1; stream <= 2; ++stream) {
        struct stat status {};
        if (fstat(stream, &status) == 0 && SameFile(status, file)) return stream;
    }
    struct stat input {};
    if (fstat(0, &input) == 0 && SameFile(input, file)) return 0;
    return -1;
}

// A file bound over its name (mount --bind), or on another file system than
// its folder's.
bool OnMountOfItsOwn(int folder, const std::string& name, const struct stat& file, const struct stat& folderStatus) {
    if (file.st_dev != folderStatus.st_dev) return true;
    struct statx fileMount {};
    struct statx folderMount {};
    return statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &fileMount) == 0 &&
           statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &folderMount) == 0 &&
           (fileMount.stx_mask & folderMount.stx_mask & STATX_MNT_ID) && fileMount.stx_mnt_id != folderMount.stx_mnt_id;
}

// The replacement of a failed unnamed file: an unnamed file this file
// system cannot make, as opposed to one the folder forbids.
bool Unsupported(int reason) { return reason == EOPNOTSUPP || reason == EISDIR || reason == EINVAL; }

// Short, so that a target name of any allowed length leaves room for it.
std::string TemporaryName() {
    static std::atomic<std::uint64_t> counter{0};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t value = (static_cast<std::uint64_t>(getpid()) << 32) ^ static_cast<std::uint64_t>(now.tv_nsec) ^
                          (counter.fetch_add(1) * 0x9E3779B97F4A7C15u);
    std::string name = ".zevlon-";
    for (int i = 0; i < 6; ++i, value /= 36) name += kLetters[value % 36];
    return name;
}

}  // namespace

const char* FileFailure::what() const noexcept { return std::strerror(reason_); }

FileTarget::FileTarget(const std::string& path) {
    // No O_CREAT: a name that is missing is created only when complete. A
    // FIFO waits here for its reader, as any writer would.
    reached_ = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (reached_ < 0) {
        if (errno != ENOENT) ThrowErrno();
        OpenMissing(path);
        return;
    }
    struct stat status {};
    if (fstat(reached_, &status) != 0) {
        const int reason = errno;
        close(reached_);
        Throw(reason);
    }
    try {
        Choose(path, status);
    } catch (...) {
        Release();
        throw;
    }
}

// The kernel has followed every link to a name that does not exist; the
// file is created there, unnamed until complete.
void FileTarget::OpenMissing(const std::string& path) {
    const SplitName final = FinalName(path);
    if (final.Name.empty()) Throw(EISDIR);
    folderPath_ = final.Folder;
    name_ = final.Name;
    folder_ = open(folderPath_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) ThrowErrno();
    placement_ = Placement::Replaced;
    if (!OpenReplacement()) {
        const int reason = errno;
        Release();
        Throw(reason);
    }
}

void FileTarget::Choose(const std::string& path, const struct stat& reached) {
    const int stream = StandardStreamOf(reached);
    if (stream == 1 || stream == 2) {
        placement_ = stream == 1 ? Placement::StandardOutput : Placement::StandardError;
        return;
    }
    placement_ = S_ISREG(reached.st_mode) ? Placement::InPlace : Placement::Stream;
    if (placement_ == Placement::Stream || stream == 0) return;
    const SplitName final = FinalName(path);
    folder_ = open(final.Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat named {};
    struct stat folder {};
    if (folder_ < 0 || fstatat(folder_, final.Name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(named, reached) || fstat(folder_, &folder) != 0) {
        return;  // not the file the name holds now: only the one reached is written
    }
    // A mount of its own cannot be renamed over; in a sticky folder only
    // the owners (and the privileged) may replace a file.
    const uid_t user = geteuid();
    if (OnMountOfItsOwn(folder_, final.Name, named, folder) ||
        ((folder.st_mode & S_ISVTX) && named.st_uid != user && folder.st_uid != user && user != 0)) {
        return;
    }
    folderPath_ = final.Folder;
    name_ = final.Name;
    existed_ = true;
    device_ = reached.st_dev;
    inode_ = reached.st_ino;
    if (!OpenReplacement()) {
        // A folder that forbids a new file leaves the file to be written in
        // place; anything else (no room for a file) fails before the old
        // content is at risk.
        if (errno == EACCES || errno == EPERM) return;
        ThrowErrno();
    }
    placement_ = Placement::Replaced;
    TakeOwnership(reached);
    close(reached_);
    reached_ = -1;
}

// False (with errno) when the folder forbids a new file.
bool FileTarget::OpenReplacement() {
    replacement_ = openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (replacement_ >= 0) return true;
    if (!Unsupported(errno)) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName();
        const int handle = RemoveOnSignals(folderPath_ + "/" + name);
        replacement_ = openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (replacement_ >= 0) {
            namedReplacement_ = name;
            namedHandle_ = handle;
            return true;
        }
        const int reason = errno;
        ForgetNamedTemporary(handle);
        errno = reason;
        if (reason != EEXIST) return false;
    }
    return false;
}

// The old file's owner and group where this process may give them (root
// may, a user only a group of its own), its extended attributes (its ACL)
// likewise, and its permissions, setuid and setgid aside: the replacement
// was not made to run as anyone. The mode comes last, so that it is the old
// one whatever setting the ACL did to it.
void FileTarget::TakeOwnership(const struct stat& old) {
    if (fchown(replacement_, old.st_uid, old.st_gid) != 0)
        (void)fchown(replacement_, static_cast<uid_t>(-1), old.st_gid);
    CopyExtendedAttributes(reached_, replacement_);
    if (fchmod(replacement_, old.st_mode & 0777) != 0) ThrowErrno();
}

FileTarget::~FileTarget() { Release(); }

void FileTarget::Release() {
    if (replacement_ >= 0) close(replacement_);
    if (!namedReplacement_.empty()) {
        unlinkat(folder_, namedReplacement_.c_str(), 0);
        ForgetNamedTemporary(namedHandle_);
    }
    if (folder_ >= 0) close(folder_);
    if (reached_ >= 0) close(reached_);
    replacement_ = folder_ = reached_ = -1;
    namedReplacement_.clear();
}

int FileTarget::Descriptor() const {
    switch (placement_) {
        case Placement::Replaced:
            return replacement_;
        case Placement::StandardOutput:
            return 1;
        case Placement::StandardError:
            return 2;
        default:
            return reached_;
    }
}

void FileTarget::StartWriting() {
    if (placement_ != Placement::InPlace || truncated_) return;
    if (ftruncate(reached_, 0) != 0 || lseek(reached_, 0, SEEK_SET) != 0) ThrowErrno();
    truncated_ = true;
}

void FileTarget::Commit() {
    if (placement_ != Placement::Replaced) return;
    // Closing a descriptor is when some file systems (NFS) report what
    // became of the writes: before the file is put in place.
    const int closed = dup(replacement_);
    if (closed < 0 || close(closed) != 0) ThrowErrno();
    struct stat now {};
    if (fstatat(folder_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0) {
        // Another file took the name during the run: it is not replaced.
        if (!existed_ || now.st_dev != device_ || now.st_ino != inode_) Throw(EEXIST);
    } else if (errno != ENOENT) {
        ThrowErrno();
    }
    if (!namedReplacement_.empty()) {
        if (renameat(folder_, namedReplacement_.c_str(), folder_, name_.c_str()) != 0) ThrowErrno();
        ForgetNamedTemporary(namedHandle_);
        namedReplacement_.clear();
    } else {
        Link();
    }
    close(replacement_);
    replacement_ = -1;
}

// Names the unnamed file: straight under the target's name when there is
// none, else under a temporary name renamed over the target (a name cannot
// be linked over another).
void FileTarget::Link() {
    const auto linkAs = [this](const std::string& name) {
        const std::string self = "/proc/self/fd/" + std::to_string(replacement_);
        if (linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        // Without /proc, where the process may name a descriptor itself.
        return errno == ENOENT && linkat(replacement_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0;
    };
    if (!existed_) {
        if (!linkAs(name_)) ThrowErrno();
        return;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName();
        const int handle = RemoveOnSignals(folderPath_ + "/" + name, replacement_);
        if (linkAs(name)) {
            ReplaceByRename(name, handle);
            return;
        }
        const int reason = errno;
        ForgetNamedTemporary(handle);
        if (reason != EEXIST) Throw(reason);
    }
    Throw(EEXIST);
}

void FileTarget::ReplaceByRename(const std::string& temporaryName, int handle) {
    if (renameat(folder_, temporaryName.c_str(), folder_, name_.c_str()) != 0) {
        const int reason = errno;
        unlinkat(folder_, temporaryName.c_str(), 0);
        ForgetNamedTemporary(handle);
        Throw(reason);
    }
    ForgetNamedTemporary(handle);
}

bool NamesAStream(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
    const int stream = StandardStreamOf(status);
    return !S_ISREG(status.st_mode) || stream == 1 || stream == 2;
}

void WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowErrno();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace zevlon::output
