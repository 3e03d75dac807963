// SPDX-License-Identifier: GPL-3.0-or-later
// Typed names: which characters a field takes, how names are trimmed and cut, and how a
// label fits one line.
#include <gtest/gtest.h>

#include "platform/TextFit.h"
#include "platform/Utf8.h"

namespace pisti::testing {
namespace {

// Latin, Turkish and the no-break space, as the label fonts can draw them.
CharacterSet LabelFonts() {
    return CharacterSet::Parse("0020-007E\n00A0-017F\n2026-2026\nnot a range\n");
}

TEST(NameText, TypedTextKeepsOnlyDrawableWholeCharacters) {
    const struct {
        const char* name;
        std::string typed;
        std::string kept;
        bool allTaken;
    } cases[] = {
        {"Turkish letters", "Çağrı Işıközü Ğ", "Çağrı Işıköz", false},
        {"twelve wide letters", "WWWWWWWWWWWWW", "WWWWWWWWWWWW", false},
        {"no-break spaces are drawable", "\u00A0\u00A0\u00A0", "\u00A0\u00A0\u00A0", true},
        {"zero-width space", "\u200B", "", false},
        {"emoji", "Ali\U0001F600", "Ali", false},
        {"right-to-left letters", "\u05E9\u05DC\u05D5\u05DD", "", false},
        {"direction marks", "A\u202EB", "AB", false},
        {"control characters", "Ali\x07Veli\n", "AliVeli", false},
        {"UTF-16 surrogate",
         "A\xED\xA0\x80"
         "B",
         "AB", false},
        {"above U+10FFFF",
         "A\xF4\x90\x80\x80"
         "B",
         "AB", false},
        {"overlong slash",
         "A\xC0\xAF"
         "B",
         "AB", false},
        {"cut UTF-8", "AB\xC3", "AB", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string field;
        EXPECT_EQ(AppendTypedText(field, c.typed, 12, LabelFonts()), c.allTaken);
        EXPECT_EQ(field, c.kept);
    }
}

TEST(NameText, TheLimitCountsWholeCharactersWithTheirMarks) {
    // Any character goes when nothing is known of the fonts.
    const CharacterSet any;
    std::string field;
    const std::string accented = "e\u0301";  // e + combining acute: one character
    for (int i = 0; i < 13; ++i) AppendTypedText(field, accented, 12, any);
    EXPECT_EQ(CountGraphemes(field), 12u);
    EXPECT_EQ(field.size(), 12 * accented.size());
    // A joined emoji family is one character; Backspace takes it whole.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    std::string named = "Ali";
    AppendTypedText(named, family, 12, any);
    EXPECT_EQ(CountGraphemes(named), 4u);
    PopGrapheme(named);
    EXPECT_EQ(named, "Ali");
    PopGrapheme(field);
    EXPECT_EQ(CountGraphemes(field), 11u);
    EXPECT_EQ(CutGraphemes("Çağrı" + accented + "x", 6), "Çağrı" + accented);
    // Marks piled on one letter stop being taken.
    std::string zalgo = "a";
    EXPECT_FALSE(AppendTypedText(zalgo, "\u0301\u0301\u0301\u0301\u0301\u0301", 12, any));
    EXPECT_EQ(CountGraphemes(zalgo), 1u);
}

TEST(NameText, TrimRemovesEveryKindOfSpace) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"  Deniz ", "Deniz"},
        {"\u00A0\u00A0\u00A0", ""},
        {"\u200B", ""},
        {"\uFEFF\u2003Ayşe\u3000\u200D", "Ayşe"},
        {"\t Ali \u00A0Veli\u202F", "Ali \u00A0Veli"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimUnicodeSpace(c.in), c.out) << c.in;
}

// Every character 0.5 of the size wide, so the arithmetic is plain.
float HalfSize(const std::string& text, float size) {
    return static_cast<float>(DecodeUtf8(text).size()) * size * 0.5f;
}

TEST(NameText, ALabelShrinksToItsFloorThenEndsWithAnEllipsis) {
    const struct {
        const char* text;
        float maxWidth;
        std::string shown;
        float size;
    } cases[] = {
        {"Ali", 2.0f, "Ali", 0.3f},                     // fits as it is
        {"Alexander G.", 1.5f, "Alexander G.", 0.25f},  // 1.8 wide: shrinks to 0.25
        {"WWWWWWWWWWWW", 1.2f, "WWWWWWWWWWWW", 0.2f},   // just fits at the floor
        {"WWWWWWWWWWWW", 1.0f, "WWWWWWWWW…", 0.2f},     // at the floor, cut
        {"Çağrı Işıköz", 0.7f, "Çağrı…", 0.2f},         // no space left before the "…"
        {"Ali", 0.0f, "Ali", 0.3f},                     // no fitting asked for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FittedText fitted = FitOneLine(c.text, 0.3f, 0.2f, c.maxWidth, HalfSize);
        EXPECT_EQ(fitted.text, c.shown);
        EXPECT_NEAR(fitted.size, c.size, 1e-4);
        if (c.maxWidth > 0) {
            EXPECT_LE(HalfSize(fitted.text, fitted.size), c.maxWidth + 1e-4);
        }
    }
}

// Drawn widths do not shrink in proportion (whole point sizes, side bearings): the first
// guess may miss by a little, and the text still shows whole when a smaller size fits.
TEST(NameText, ALabelThatJustMissesItsFirstGuessStillShowsWhole) {
    auto measure = [](const std::string& text, float size) { return HalfSize(text, size) + 0.05f; };
    const FittedText fitted = FitOneLine("Alexander!", 0.3f, 0.2f, 1.2f, measure);
    EXPECT_EQ(fitted.text, "Alexander!");
    EXPECT_LT(fitted.size, 0.3f);
    EXPECT_GE(fitted.size, 0.2f);
    EXPECT_LE(measure(fitted.text, fitted.size), 1.2f);
}

}  // namespace
}  // namespace pisti::testing
