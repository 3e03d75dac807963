// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace pisti {

// A one-line label that must stay inside its plate: first the text shrinks (not below
// `minSize`), then it is cut at a whole character and ends with "…".
struct FittedText {
    std::string text;
    float size = 0;
};

// `measure(text, size)` gives the width of `text` drawn at line height `size`.
FittedText FitOneLine(const std::string& text, float size, float minSize, float maxWidth,
                      const std::function<float(const std::string&, float)>& measure);

}  // namespace pisti
