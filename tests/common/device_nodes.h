// SPDX-License-Identifier: MIT
// Device nodes and sockets made in a test's own folder, so that a test of how
// code treats a device never points that code at the machine's own nodes:
// whatever a fault in the code under test does to them, only the test's
// folder is touched.
#pragma once
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace commontest {

// The kernel's memory devices, by number: reads give nothing, writes vanish
// (null) or fail with "No space left on device" (full).
inline constexpr unsigned kMemoryMajor = 1;
inline constexpr unsigned kNullMinor = 3;
inline constexpr unsigned kFullMinor = 7;

// A character device at `path`; false where the test may not make one (not
// root), and the caller skips what needs it.
inline bool MakeCharacterDevice(const std::string& path, unsigned major, unsigned minor) {
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

// A listening-free Unix socket bound at `path`, left on the disk: a node that
// is not a file and that anyone may make. False when the path is too long.
inline bool MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

} // namespace commontest
