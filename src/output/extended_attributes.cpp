#include "output/extended_attributes.h"

#include <sys/types.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "output/file_target.h"

namespace zevlon::output {
namespace {

// What the file system or the rights forbid for one attribute (or a file
// system without attributes: ENOTSUP, the same as EOPNOTSUPP), an attribute
// gone meanwhile, or a list or value too large for the calls to read: left
// out, as opposed to a failure of the write.
bool Refused(int reason) {
    return reason == EOPNOTSUPP || reason == EPERM || reason == EACCES || reason == ENODATA || reason == E2BIG;
}

bool Carried(std::string_view name) {
    return name != "security.capability" && name != "security.ima" && name != "security.evm";
}

// The bytes a size-then-read call gives (a list of names, a value), asked
// again should they grow in between; none, with errno, on a failure.
template <typename Read>
std::optional<std::string> ReadWhole(Read read) {
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string bytes(static_cast<std::size_t>(size), '\0');
        const ssize_t got = read(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<std::size_t>(got));
            return bytes;
        }
        if (errno != ERANGE) return std::nullopt;
    }
}

}  // namespace

void CopyExtendedAttributes(int from, int to) {
    const std::optional<std::string> names =
        ReadWhole([from](char* bytes, std::size_t size) { return flistxattr(from, bytes, size); });
    if (!names) {
        if (Refused(errno)) return;
        throw FileFailure(errno);
    }
    for (std::size_t at = 0; at < names->size(); at += std::strlen(names->c_str() + at) + 1) {
        const char* const name = names->c_str() + at;
        if (!Carried(name)) continue;
        const std::optional<std::string> value =
            ReadWhole([from, name](char* bytes, std::size_t size) { return fgetxattr(from, name, bytes, size); });
        if (value && fsetxattr(to, name, value->data(), value->size(), 0) == 0) continue;
        if (!Refused(errno)) throw FileFailure(errno);
    }
}

}  // namespace zevlon::output
