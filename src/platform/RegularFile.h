// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files a person could replace (the profile's companions, window.ini, scripts, screens,
// pictures) are opened without blocking and used only when they are regular files: a pipe
// in their place would hang the game in open() or read(), a device would feed it forever.

#include <cstddef>
#include <string>

namespace pisti {

// An open descriptor of the regular file at `path` (flags as for open(2); O_NONBLOCK and
// O_CLOEXEC are added and O_NONBLOCK dropped again once it is known to be a file), or -1
// with `error` saying why.
int OpenRegularFile(const std::string& path, int flags, std::string& error);

// The whole file, or false with `error` set. Larger than `limit` bytes is refused too.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& error,
                     std::size_t limit = std::size_t(1) << 30);

// True when nothing, or a regular file, stands at `path` (a link is not followed).
bool IsRegularFileOrAbsent(const std::string& path);

}  // namespace pisti
