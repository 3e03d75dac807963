// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/Headless.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "platform/RegularFile.h"

namespace pisti {

// Finds a picture's size from the first 24 bytes of its PNG file, without decoding it. PictureSize
// turns a picture path into a file name, asks ReadPngSize once, and answers from its cache after
// that.
std::optional<Vec2> ReadPngSize(const std::string& file) {
    std::string error;
    const int fd = OpenRegularFile(file, O_RDONLY, error);
    if (fd < 0) return std::nullopt;
    unsigned char header[24];
    const bool read = ::read(fd, header, sizeof header) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    if (!read) return std::nullopt;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 8; ++i)
        if (header[i] != kSignature[i]) return std::nullopt;
    auto be32 = [&](int at) {
        // Big-endian: bytes 00 00 02 58 give 600. Each byte is widened first, as shifting a high
        // one by 24 would overflow an int.
        return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
               (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
    };
    const std::uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0) return std::nullopt;
    return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

std::optional<Vec2> FilePictures::PictureSize(const std::string& path) {
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second;
    std::optional<Vec2> size;
    if (path.find("..") == std::string::npos) size = ReadPngSize(assetsDir_ + "/" + path + ".png");
    if (!size && log_) log_->WarnOnce("picture:" + path, "no picture at '" + path + "'");
    // Failures are remembered too, so a missing picture, or a path with "..", is not tried again.
    cache_[path] = size;
    return size;
}

}  // namespace pisti
