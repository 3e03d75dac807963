// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdlib>

namespace pisti {

namespace {

// Converts between UTF-8 and code points and, on top of that, counts, cuts and filters text by
// user-perceived characters. The functions that trim, cut, pop or append decode the text, work on
// code points and encode the result, so ill-formed bytes vanish even where nothing else changes.
// GraphemeStarts alone decides where a character begins, which keeps counting, cutting, popping
// and the typing limit in agreement. CharacterSet sorts its ranges once when built and relies on
// that order in lookups.
constexpr char32_t kZeroWidthJoiner = 0x200D;

bool InRange(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

bool IsRegionalIndicator(char32_t c) {
    return InRange(c, 0x1F1E6, 0x1F1FF);
}

// Mostly zero-width marks that never make a character of their own in our labels.
constexpr int kMaxMarksPerCharacter = 4;

}  // namespace

std::u32string DecodeUtf8(std::string_view in) {
    std::u32string out;
    for (std::size_t i = 0; i < in.size();) {
        const auto c = static_cast<unsigned char>(in[i]);
        // The leading bits of the first byte give the sequence length. 0 marks a byte that cannot
        // start a sequence, such as a stray continuation byte (0x80 to 0xBF) or 0xF8 and above.
        const std::size_t len = c < 0x80           ? 1
                                : (c >> 5) == 0x6  ? 2
                                : (c >> 4) == 0xE  ? 3
                                : (c >> 3) == 0x1E ? 4
                                                   : 0;
        bool ok = len > 0 && i + len <= in.size();
        // The length bits are masked off, then each continuation byte adds six bits. E2 82 AC
        // starts as 0x2, becomes 0x82 and ends as 0x20AC.
        char32_t point = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(in[i + k]);
            ok = (b & 0xC0) == 0x80;
            point = (point << 6) | (b & 0x3F);
        }
        // Indexed by length: the smallest point that needs that many bytes. C0 80 decodes to 0,
        // below 0x80, and is refused.
        static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && len > 1 && point < kSmallest[len]) ok = false;  // overlong
        if (ok && InRange(point, 0xD800, 0xDFFF)) ok = false;     // UTF-16 surrogate
        if (ok && point > 0x10FFFF) ok = false;                   // beyond Unicode
        if (!ok) {
            // Only one byte is skipped, so a good character right after a broken lead byte
            // survives: C3 41 loses C3 and keeps the letter A.
            ++i;
            continue;
        }
        out.push_back(point);
        i += len;
    }
    return out;
}

// Writes the shortest form of each point without checking it, so the points must be valid already,
// as those from DecodeUtf8 are. Well-formed text therefore comes back from decoding and encoding
// byte for byte, which AppendTypedText uses to detect dropped bytes.
std::string EncodeUtf8(std::u32string_view points) {
    std::string out;
    for (char32_t c : points) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool IsControlCharacter(char32_t c) {
    return c < 0x20 || InRange(c, 0x7F, 0x9F) || InRange(c, 0x200E, 0x200F) ||
           InRange(c, 0x202A, 0x202E) || InRange(c, 0x2066, 0x2069);
}

bool IsUnicodeSpace(char32_t c) {
    return InRange(c, 0x09, 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           c == 0x180E || InRange(c, 0x2000, 0x200D) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

std::string TrimUnicodeSpace(std::string_view utf8) {
    const std::u32string points = DecodeUtf8(utf8);
    // The kept part is [first, last). In text that is all white space the first loop runs up to
    // last, and the result is empty.
    std::size_t first = 0, last = points.size();
    while (first < last && IsUnicodeSpace(points[first])) ++first;
    while (last > first && IsUnicodeSpace(points[last - 1])) --last;
    return EncodeUtf8(std::u32string_view(points).substr(first, last - first));
}

bool IsExtendingCharacter(char32_t c) {
    return InRange(c, 0x0300, 0x036F) || InRange(c, 0x0483, 0x0489) || InRange(c, 0x0591, 0x05BD) ||
           InRange(c, 0x064B, 0x065F) || InRange(c, 0x1AB0, 0x1AFF) || InRange(c, 0x1DC0, 0x1DFF) ||
           c == 0x200C || c == kZeroWidthJoiner || InRange(c, 0x20D0, 0x20FF) ||
           InRange(c, 0xFE00, 0xFE0F) || InRange(c, 0xFE20, 0xFE2F) ||
           InRange(c, 0x1F3FB, 0x1F3FF) || InRange(c, 0xE0020, 0xE007F) ||
           InRange(c, 0xE0100, 0xE01EF);
}

// The first point opens a character even if it is an extending one, so non-empty input gives at
// least one start. Callers that use starts.back() depend on this.
std::vector<std::size_t> GraphemeStarts(std::u32string_view points) {
    std::vector<std::size_t> starts;
    int regionalRun = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        const bool joined = i > 0 && points[i - 1] == kZeroWidthJoiner;
        // An odd run means the indicator before is still unpaired, so this one completes its flag.
        // Four indicators in a row give starts at 0 and 2.
        const bool pairsFlag = IsRegionalIndicator(c) && regionalRun % 2 == 1;
        if (starts.empty() || !(IsExtendingCharacter(c) || joined || pairsFlag))
            starts.push_back(i);
        regionalRun = IsRegionalIndicator(c) ? regionalRun + 1 : 0;
    }
    return starts;
}

std::size_t CountGraphemes(std::string_view utf8) {
    return GraphemeStarts(DecodeUtf8(utf8)).size();
}

std::string CutGraphemes(std::string_view utf8, std::size_t count) {
    const std::u32string points = DecodeUtf8(utf8);
    const std::vector<std::size_t> starts = GraphemeStarts(points);
    // Also keeps starts[count] below in range. With count 0 and some text, the cut falls at
    // starts[0], which is 0, and nothing is left.
    if (starts.size() <= count) return EncodeUtf8(points);
    return EncodeUtf8(std::u32string_view(points).substr(0, starts[count]));
}

void PopGrapheme(std::string& utf8) {
    const std::u32string points = DecodeUtf8(utf8);
    const std::vector<std::size_t> starts = GraphemeStarts(points);
    utf8 = starts.empty() ? std::string()
                          : EncodeUtf8(std::u32string_view(points).substr(0, starts.back()));
}

CharacterSet::CharacterSet(std::vector<std::pair<char32_t, char32_t>> ranges)
    : ranges_(std::move(ranges)) {
    std::sort(ranges_.begin(), ranges_.end());
}

CharacterSet CharacterSet::Parse(std::string_view text) {
    std::vector<std::pair<char32_t, char32_t>> ranges;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(pos, end - pos));
        // For a last line without a newline this lands past the end of the text, which ends the
        // loop.
        pos = end + 1;
        char* rest = nullptr;
        const unsigned long first = std::strtoul(line.c_str(), &rest, 16);
        // The dash must follow the first number directly. What comes after the second number is
        // not looked at, so a carriage return there does no harm.
        if (rest == line.c_str() || *rest != '-') continue;
        char* tail = nullptr;
        const unsigned long last = std::strtoul(rest + 1, &tail, 16);
        // Since first is at most last, the upper bound holds for both and the casts below lose
        // nothing.
        if (tail == rest + 1 || last < first || last > 0x10FFFF) continue;
        ranges.emplace_back(static_cast<char32_t>(first), static_cast<char32_t>(last));
    }
    return CharacterSet(std::move(ranges));
}

bool CharacterSet::Contains(char32_t c) const {
    // Finds the first range that starts after c; the one before it is the only candidate, so the
    // ranges must not overlap. The high second value keeps a range starting exactly at c on the
    // near side. With 20-7E and A0-FF, 0x90 steps back to 20-7E and is not in it.
    auto it =
        std::upper_bound(ranges_.begin(), ranges_.end(), std::make_pair(c, char32_t(0x10FFFF)));
    if (it == ranges_.begin()) return false;
    --it;
    return c >= it->first && c <= it->second;
}

bool AppendTypedText(std::string& field, std::string_view typed, int limit,
                     const CharacterSet& drawable) {
    bool allTaken = true;
    std::u32string text = DecodeUtf8(field);
    // The marks typed after a refused character go with it, not onto the one before.
    bool lastRefused = false;
    for (char32_t c : DecodeUtf8(typed)) {
        if (IsControlCharacter(c) || (!drawable.Empty() && !drawable.Contains(c)) ||
            (lastRefused && IsExtendingCharacter(c))) {
            allTaken = false;
            lastRefused = true;
            continue;
        }
        text.push_back(c);
        // Each point is tried in place, because what precedes it decides whether it opens a new
        // character. At the limit an accent on the last letter still fits, while another letter is
        // taken back.
        const std::vector<std::size_t> starts = GraphemeStarts(text);
        const bool tooMany = limit > 0 && starts.size() > static_cast<std::size_t>(limit);
        // The last character may hold its first point and four more; a sixth point is refused.
        // Joined emoji parts count here as well as accents.
        const bool tooManyMarks = text.size() - starts.back() > kMaxMarksPerCharacter + 1;
        lastRefused = tooMany || tooManyMarks;
        if (lastRefused) {
            text.pop_back();
            allTaken = false;
        }
    }
    // Bytes that were not UTF-8 at all count as refused too.
    if (EncodeUtf8(DecodeUtf8(typed)).size() != typed.size()) allTaken = false;
    // What was accepted stays even when other input was refused. A field already over its limit
    // takes nothing more but is not shortened.
    field = EncodeUtf8(text);
    return allTaken;
}

}  // namespace pisti
