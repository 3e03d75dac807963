// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pisti {

// Code points of well-formed UTF-8; every ill-formed sequence (stray or missing continuation
// bytes, overlong forms, UTF-16 surrogates, values above U+10FFFF) is dropped.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view points);

// Control codes (C0, DEL, C1) and the invisible format marks that steer text direction.
bool IsControlCharacter(char32_t c);
// White space of every kind, including no-break and zero-width spaces and the byte-order mark.
bool IsUnicodeSpace(char32_t c);
// Leading and trailing Unicode white space removed.
std::string TrimUnicodeSpace(std::string_view utf8);

// A character that belongs to the one before it: combining marks, joiners, variation
// selectors, skin-tone modifiers. A simple rule, enough to keep accents and joined emoji whole.
bool IsExtendingCharacter(char32_t c);
// Starts of the user-perceived characters (grapheme clusters) of `points`, in order.
std::vector<std::size_t> GraphemeStarts(std::u32string_view points);
std::size_t CountGraphemes(std::string_view utf8);
// The first `count` whole characters.
std::string CutGraphemes(std::string_view utf8, std::size_t count);
// Removes the last whole character (an accent or a joined emoji goes with its base).
void PopGrapheme(std::string& utf8);

// The characters the game's label fonts can all draw, as sorted inclusive ranges.
class CharacterSet {
  public:
    CharacterSet() = default;
    explicit CharacterSet(std::vector<std::pair<char32_t, char32_t>> ranges);
    // Lines "0020-007E" (hexadecimal, inclusive); a malformed line is skipped.
    static CharacterSet Parse(std::string_view text);
    bool Contains(char32_t c) const;
    bool Empty() const { return ranges_.empty(); }

  private:
    std::vector<std::pair<char32_t, char32_t>> ranges_;
};

// Appends typed text to a field's text: only well-formed, printable characters that `drawable`
// holds (any, when it is empty), and no more than `limit` whole characters (0: no limit).
// Returns false when anything typed was refused.
bool AppendTypedText(std::string& field, std::string_view typed, int limit,
                     const CharacterSet& drawable);

}  // namespace pisti
