// The extended attributes a replacement takes over from the file it
// replaces, as it takes over the owner: the access ACL
// (system.posix_acl_access), user.*, trusted.* and security.* attributes,
// where the file system and the process's rights allow.
#pragma once

namespace zevlon::output {

// Copies the attributes of the file open as `from` to the file open as `to`,
// all but those that grant rights or vouch for the old content:
// security.capability (as setuid is not taken over), security.ima and
// security.evm (its hash and signature). An attribute the file system or the
// process's rights refuse (ENOTSUP, EPERM, EACCES) is left out, as an owner
// the process may not give is; any other failure (no room for it) throws
// FileFailure.
void CopyExtendedAttributes(int from, int to);

}  // namespace zevlon::output
