// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace pisti {

// The 52 computer opponents: ids 1..26 women ("F01".."F26"), 27..52 men ("M01".."M26").
struct OpponentRow {
    int id;
    const char* turkishName;
    const char* englishName;
};

class OpponentTable {
  public:
    static constexpr int kCount = 52;
    // The row of an id 1..52.
    static const OpponentRow& Row(int id);
    // "F07" for id 7, "M07" for id 33.
    static std::string AvatarId(int id);
    // The Turkish name for "TR", else the English one.
    static std::string Name(int id, std::string_view language);
};

}  // namespace pisti
