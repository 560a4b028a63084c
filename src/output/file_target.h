// Where a program writes a file the user named. The target is opened as a
// shell redirection opens it, before anything is computed, so the kernel's
// own checks (permissions, the protection of links and files in sticky
// folders, immutable files, read-only mounts, loops of links) refuse a bad
// target at once with the system's reason; nothing is truncated then.
//
// A regular file that can be replaced gets its new content in an unnamed
// file in the target's folder, named over the target only once complete:
// a failure or any signal (SIGKILL and the out-of-memory killer included)
// leaves the old file as it was, and nothing beside it but where SIGKILL
// comes in the instant between the finished file's link to a temporary
// name and its rename (a complete copy named .zevlon-xxxxxx is left then;
// other signals remove it). The replacement is a new file (hard links to
// the old one keep the old content) with the old one's owner and group and
// its extended attributes (its ACL) where the process may set them, and its
// permissions without setuid or setgid. Where the target cannot be replaced
// it is written where it is, as the shell would: a FIFO, a device, the very
// file standard output or error is, a file on a mount of its own, a file
// whose folder or sticky folder forbids replacing it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <exception>
#include <string>
#include <string_view>

namespace zevlon::output {

// A call on the target failed; what() is the system's reason for errno.
class FileFailure : public std::exception {
public:
    explicit FileFailure(int reason) : reason_(reason) {}
    int Reason() const { return reason_; }
    const char* what() const noexcept override;

private:
    int reason_;
};

enum class Placement {
    Replaced,        // written unnamed beside the target, put in its place by Commit
    InPlace,         // a regular file written where it is, truncated by StartWriting
    Stream,          // a FIFO, a device: written as it goes
    StandardOutput,  // the same file as standard output: write through that stream
    StandardError,   // likewise for standard error
};

class FileTarget {
public:
    // Opens `path` for writing, following links as the shell does (a link
    // whose file does not exist yet gets that file). Throws FileFailure.
    explicit FileTarget(const std::string& path);
    ~FileTarget();  // without Commit: a replacement is dropped, the target untouched
    FileTarget(const FileTarget&) = delete;
    FileTarget& operator=(const FileTarget&) = delete;

    Placement Where() const { return placement_; }
    // Where to write (1 or 2 for a standard stream, whose own buffer, if it
    // has one, the caller flushes first).
    int Descriptor() const;
    // Empties a file written in place, as the shell's redirection would
    // have: deferred until there is something to write. Throws FileFailure.
    void StartWriting();
    // Puts the replacement in place, once everything is written and its
    // writes checked (their failures are the caller's to report). Throws
    // FileFailure.
    void Commit();

private:
    void Release();
    void OpenMissing(const std::string& path);
    void Choose(const std::string& path, const struct stat& reached);
    bool OpenReplacement();
    void TakeOwnership(const struct stat& old);
    void Link();
    void ReplaceByRename(const std::string& temporaryName, int handle);

    Placement placement_ = Placement::Stream;
    int reached_ = -1;  // the file open() reached
    int folder_ = -1;   // the folder of the name replaced (O_PATH)
    std::string folderPath_;
    std::string name_;      // the name replaced, within folder_
    bool existed_ = false;  // the name held the reached file: replace it
    dev_t device_ = 0;
    ino_t inode_ = 0;
    int replacement_ = -1;
    std::string namedReplacement_;  // where the folder's file system has no unnamed files
    int namedHandle_ = -1;
    bool truncated_ = false;
};

// Whether FileTarget(path) would write a stream rather than a file of its
// own: a FIFO, a device, a socket, the very file standard output or error
// is. Told without opening, so a FIFO does not wait for its reader; a path
// that names nothing yet, or that the open would refuse, is no stream.
bool NamesAStream(const std::string& path);

// Writes all of `bytes` to `descriptor`, resuming short writes; throws
// FileFailure.
void WriteAll(int descriptor, std::string_view bytes);

}  // namespace zevlon::output
