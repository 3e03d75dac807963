// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace pisti {

// An amount as the game shows it: plain below 1000, grouped in threes with "." from 1000 up
// (12.500, 10.000.000). Never depends on the machine's locale.
inline std::string FormatAmount(long long amount) {
    const bool negative = amount < 0;
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(amount)
                                            : static_cast<unsigned long long>(amount);
    const std::string digits = std::to_string(magnitude);
    // Built by appending: GCC 12's optimiser warns falsely on string::insert here.
    std::string shown;
    shown.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) shown.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (magnitude >= 1000 && i > 0 && (digits.size() - i) % 3 == 0) shown.push_back('.');
        shown.push_back(digits[i]);
    }
    return shown;
}

}  // namespace pisti
