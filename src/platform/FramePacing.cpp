// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FramePacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pisti {

std::string FrameStats::Summary(double frameSeconds) {
    if (lengths_.empty()) return "fps 0: no frames";
    std::vector<double> sorted = lengths_;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    std::size_t dropped = 0;
    for (double s : sorted) {
        total += s;
        if (Dropped(s, frameSeconds)) ++dropped;
    }
    const std::size_t n = sorted.size();
    // The smallest length at least 99 % of the frames do not exceed.
    const std::size_t at = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1;
    char line[160];
    std::snprintf(line, sizeof line,
                  "fps %d: frame %.1f ms on average, 99th percentile %.1f ms, longest %.1f ms, "
                  "%zu dropped",
                  total > 0 ? static_cast<int>(static_cast<double>(n) / total + 0.5) : 0,
                  1000 * total / static_cast<double>(n), 1000 * sorted[std::min(at, n - 1)],
                  1000 * sorted.back(), dropped);
    lengths_.clear();
    return line;
}

double IdleWait(double quietFor, int stillFrames, double frameSeconds, double heartbeat) {
    // Two frames alike: whatever mirrors the store has had a frame to follow the last change.
    constexpr int kStillFrames = 2;
    if (stillFrames < kStillFrames) return 0;
    const double wait = std::min(quietFor, heartbeat);
    return wait > frameSeconds ? wait : 0;
}

}  // namespace pisti
