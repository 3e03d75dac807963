#pragma once

#include <string>

namespace pisti {

// An amount as the game shows it: plain below 1000, grouped in threes with "." from 1000 up
// (12.500, 10.000.000). Never depends on the machine's locale.
inline std::string FormatAmount(long long amount) {
    const bool negative = amount < 0;
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(amount)
                                            : static_cast<unsigned long long>(amount);
    std::string digits = std::to_string(magnitude);
    if (magnitude >= 1000) {
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ".");
    }
    return negative ? "-" + digits : digits;
}

}  // namespace pisti
