// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pisti {

// The window loop's frame lengths (from the start of one frame to the start of the next),
// summed up every `window` frames for the developer log: the frame rate, the average, the
// 99th percentile, the longest, and how many frames ran past one and a half frame lengths
// (a frame the screen missed at least once).
class FrameStats {
  public:
    explicit FrameStats(std::size_t window = 600) : window_(window) { lengths_.reserve(window); }
    void Add(double seconds) { lengths_.push_back(seconds); }
    bool Full() const { return lengths_.size() >= window_; }
    // "fps 60: frame 16.7 ms on average, 99th percentile 17.9 ms, longest 24.1 ms, 0 dropped",
    // then starts over. `frameSeconds` is the length a frame should have.
    std::string Summary(double frameSeconds);
    static bool Dropped(double seconds, double frameSeconds) {
        return seconds > 1.5 * frameSeconds;
    }

  private:
    std::size_t window_;
    std::vector<double> lengths_;
};

// The loop at rest: once `stillFrames` frames in a row looked like the one before and the app
// has nothing due for `quietFor` seconds, it may wait that long (at most `heartbeat`) for an
// event instead of drawing frames. Zero: go on frame by frame. A wait shorter than a frame is
// not worth it.
double IdleWait(double quietFor, int stillFrames, double frameSeconds, double heartbeat = 0.25);

}  // namespace pisti
