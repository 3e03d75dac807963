// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Decoding ahead what a screen holds but does not show yet (its closed popups, their panels
// and buttons), on the decoder's threads once the screen has settled: the frame that first
// shows them then takes them decoded instead of reading their files itself. Within a budget
// of bytes; what the screen never showed is let go when the next screen loads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/App.h"
#include "platform/DrawList.h"
#include "platform/sdl/PictureFiles.h"

namespace pisti {

class DecodeAhead {
  public:
    // Seconds after a screen loads before its hidden pictures are asked for (its own first
    // frames and the last screen's letting go come first), the most bytes asked for, and the
    // largest picture: what is decoded ahead is held beside the screen until it shows, and a
    // frame decodes its larger pictures side by side anyway (see PictureCache::DecodeSoon).
    static constexpr double kSettleSeconds = 0.5;
    static constexpr std::size_t kBudget = 2u << 20;
    static constexpr std::size_t kLargest = 3u << 18;

    // asked: every picture given to the decoder so far, by anyone; kept up to date here.
    DecodeAhead(PictureDecoder& decoder, std::unordered_set<std::string>& asked)
        : decoder_(decoder), asked_(asked) {}

    // Each frame the window draws: `drawn` is its list; `held` says whether the canvas holds
    // a picture already or draws it without its file. viewScale: the view's output pixels
    // per picture pixel of the full drawings.
    void Frame(App& app, const DrawList& drawn, const std::function<bool(const std::string&)>& held,
               float viewScale, std::uint32_t pixelFormat);
    // Pictures asked for ahead for the current screen, and their bytes.
    const std::vector<std::string>& Asked() const { return ahead_; }
    std::size_t Bytes() const { return bytes_; }

  private:
    PictureDecoder& decoder_;
    std::unordered_set<std::string>& asked_;
    bool started_ = false;
    std::uint64_t load_ = 0;  // the screen load it is for
    std::string screen_;
    double since_ = 0;
    bool done_ = false;
    std::vector<std::string> ahead_;
    std::size_t bytes_ = 0;
};

}  // namespace pisti
