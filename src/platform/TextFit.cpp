// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextFit.h"

#include <algorithm>

#include "platform/Utf8.h"

namespace pisti {

FittedText FitOneLine(const std::string& text, float size, float minSize, float maxWidth,
                      const std::function<float(const std::string&, float)>& measure) {
    FittedText fitted{text, size};
    if (maxWidth <= 0 || size <= 0) return fitted;
    const float width = measure(text, size);
    if (width <= maxWidth) return fitted;
    // Widths grow with the size, so one step lands close; drawn sizes are whole points, so a
    // few small steps more may be needed.
    const float floor = std::clamp(minSize, 0.0f, size);
    for (float tried = std::max(floor, size * maxWidth / width);; tried *= 0.96f) {
        tried = std::max(tried, floor);
        if (measure(text, tried) <= maxWidth) {
            fitted.size = tried;
            return fitted;
        }
        if (tried <= floor) break;
    }
    fitted.size = floor;
    const std::u32string points = DecodeUtf8(text);
    const std::vector<std::size_t> starts = GraphemeStarts(points);
    // The longest start that fits with the ellipsis; trailing spaces before it go.
    std::size_t low = 0, high = starts.size();
    auto cut = [&](std::size_t count) {
        std::u32string head =
            points.substr(0, count < starts.size() ? starts[count] : points.size());
        while (!head.empty() && IsUnicodeSpace(head.back())) head.pop_back();
        return EncodeUtf8(head) + "…";
    };
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (measure(cut(mid), floor) <= maxWidth)
            low = mid;
        else
            high = mid - 1;
    }
    fitted.text = cut(low);
    return fitted;
}

}  // namespace pisti
