// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pisti {

// The texts of the how-to-play and statistics popups, Turkish for "TR", English otherwise.
struct HelpTexts {
    struct Section {
        const char* heading;
        const char* body;
    };
    static const char* RulesTitle(bool turkish);
    static std::vector<Section> Rules(bool turkish);
    // Card pictures that show a rule, under its section: the jack taking the pile, and the
    // two pistis (a lone card taken by its match, a jack on a lone jack).
    enum class Figure { None, JackTakesThePile, Pistis };
    static Figure FigureAfter(const Section& section);
    struct FigureCaptions {
        const char* pisti;
        const char* jackPisti;
        const char* jackOnPile;
        const char* taken;
    };
    static const FigureCaptions& Captions(bool turkish);

    // The statistics popup's labels.
    struct StatisticsLabels {
        const char* title;
        const char* played;
        const char* won;
        const char* lost;
        const char* friendly;
        const char* tournament;
        const char* daily;
        const char* total;
        const char* streak;
        const char* bestStreak;
        const char* pistis;
        const char* jackPistis;
        const char* highestScore;
        const char* highestMargin;
        const char* averageScore;
        const char* trophies;
        const char* datesWon;
        const char* runsTitle;
        const char* runsNote;
        const char* noRuns;
        const char* division;  // followed by the division's number
        const char* runColumns[6];
        const char* reset;
        const char* resetQuestion;
        const char* yes;
        const char* no;
    };
    static const StatisticsLabels& Statistics(bool turkish);

    // The first match's pointer to the hand.
    static const char* ThrowHint(bool turkish);
    // Beside the scores: the score to pass.
    static const char* Target(bool turkish);
    // The settings popup's opponent choice.
    static const char* OpponentTitle(bool turkish);
    static const char* OpponentName(bool turkish, bool expert);
    static const char* HowToPlayButton(bool turkish);

    // Breaks text into lines of at most `width` characters (not bytes), at spaces.
    static std::vector<std::string> Wrap(std::string_view text, std::size_t width);
};

}  // namespace pisti
