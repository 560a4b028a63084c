// A file replaced by output::FileTarget: what it takes over from the old one,
// and what a signal at the instant a temporary gets its name leaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "output/file_target.h"
#include "tool_support.h"

namespace {

// The signal raised once a call has given a temporary its name; 0: none.
int gSignalOnNaming = 0;
// Whether O_TMPFILE is refused, as on a file system without unnamed files.
bool gNoUnnamedFiles = false;

bool IsTemporaryName(const char* path) {
    const char* const name = std::strrchr(path, '/');
    return std::strncmp(name ? name + 1 : path, ".zevlon-", 8) == 0;
}

void RaiseOnNaming(long result, const char* path) {
    if (result >= 0 && gSignalOnNaming != 0 && IsTemporaryName(path)) raise(gSignalOnNaming);
}

}  // namespace

// The test's own linkat and openat stand for the C library's in the whole
// program: the calls that give a temporary its name, made by the system
// itself, then the signal.
extern "C" int linkat(int oldFolder, const char* oldPath, int newFolder, const char* newPath, int flags) {
    const long result = syscall(SYS_linkat, oldFolder, oldPath, newFolder, newPath, flags);
    RaiseOnNaming(result, newPath);
    return static_cast<int>(result);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
    if (gNoUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list rest;
        va_start(rest, flags);
        mode = static_cast<mode_t>(va_arg(rest, unsigned));
        va_end(rest);
    }
    const long result = syscall(SYS_openat, folder, path, flags, mode);
    if (flags & O_CREAT) RaiseOnNaming(result, path);
    return static_cast<int>(result);
}

namespace {

using zevlon::output::FileTarget;
using zevlon::output::WriteAll;
using zevlon::test::FilesIn;
using zevlon::test::ReadFile;

std::string Folder() { return zevlon::test::FreshFolder("zevlon_output_"); }

void Replace(const std::string& path, const std::string& text) {
    FileTarget target(path);
    ASSERT_EQ(target.Where(), zevlon::output::Placement::Replaced);
    WriteAll(target.Descriptor(), text);
    target.Commit();
}

// A signal the program leaves at its default, arriving right after the name
// is given (the link of the finished file before its rename over the old
// one, or a named temporary's creation), removes the name: the old file
// stays as it was with nothing beside it.
TEST(FileTarget, SignalAsATemporaryGetsItsNameLeavesNothing) {
    for (const bool unnamed : {true, false}) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            const std::string folder = Folder(), path = folder + "/p.csv";
            std::ofstream(path) << "old\n";
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                gNoUnnamedFiles = !unnamed;
                gSignalOnNaming = signal;
                try {
                    Replace(path, "new\n");
                } catch (...) {
                }
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            const std::string what = std::string(unnamed ? "unnamed, " : "named, ") + strsignal(signal);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << what << ": " << status;
            EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"p.csv"}) << what;
            EXPECT_EQ(ReadFile(path), "old\n") << what;
        }
    }
}

std::optional<std::string> Attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    if (size < 0) return std::nullopt;
    return std::string(value, static_cast<std::size_t>(size));
}

// An access ACL in the kernel's form: the owner rw, user 65534 r, the group
// r, the mask r, others nothing.
std::string AccessAcl() {
    struct Entry {
        std::uint16_t Tag, Permissions;
        std::uint32_t Id;
    };
    const std::uint32_t version = 2, none = 0xFFFFFFFF;
    const Entry entries[] = {{0x01, 6, none}, {0x02, 4, 65534}, {0x04, 4, none}, {0x10, 4, none}, {0x20, 0, none}};
    std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
    bytes.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return bytes;
}

// File capabilities (version 2): CAP_NET_RAW permitted and effective.
std::string Capabilities() {
    const std::uint32_t data[] = {0x02000001, 1u << 13, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(data), sizeof data);
}

// The replacement has the old file's extended attributes, its ACL among
// them, where the file system and the rights allow, but not the
// capabilities, which are not taken over any more than setuid is.
TEST(FileTarget, ReplacementKeepsTheExtendedAttributes) {
    struct Case {
        const char* name;
        std::string value;
        bool carried;
    };
    const Case cases[] = {
        {"user.zevlon.note", "kept", true},
        {"system.posix_acl_access", AccessAcl(), true},
        {"security.capability", Capabilities(), false},
    };
    const std::string folder = Folder(), path = folder + "/p.csv";
    std::ofstream(path) << "old\n";
    std::vector<std::pair<const Case*, std::string>> set;
    for (const Case& c : cases) {
        if (setxattr(path.c_str(), c.name, c.value.data(), c.value.size(), 0) != 0) {
            ASSERT_TRUE(errno == ENOTSUP || errno == EPERM) << c.name << ": " << std::strerror(errno);
            continue;
        }
        // As the kernel keeps it.
        set.emplace_back(&c, Attribute(path, c.name).value_or("?"));
    }
    if (set.empty() || set.front().first != &cases[0]) GTEST_SKIP() << "no user attributes on " << folder;
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    Replace(path, "new\n");
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(ReadFile(path), "new\n");
    for (const auto& [c, value] : set) {
        if (c->carried) {
            EXPECT_EQ(Attribute(path, c->name), value) << c->name;
        } else {
            EXPECT_EQ(Attribute(path, c->name), std::nullopt) << c->name;
        }
    }
}

}  // namespace
