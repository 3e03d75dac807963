// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/HelpPopups.h"

#include "game/PopupBounce.h"
#include "profile/HelpTexts.h"
#include "profile/MatchStatistics.h"
#include "profile/NumberText.h"
#include "profile/ScrollList.h"
#include "profile/UserPrefsContoller.h"
#include "table/TableLookup.h"

namespace pisti {

namespace {

using Stats = MatchStatistics;

// Characters a line of the rules holds across the page; the suit signs' font is wider.
constexpr std::size_t kRulesWidth = 48;
constexpr std::size_t kSuitRulesWidth = 42;
constexpr float kLineWidth = 4.6f;  // from the left margin to the scroll bar

ScrollList::Style Heading() {
    ScrollList::Style s;
    s.font = "Fonts/Title";
    s.size = 0.36f;
    s.color = Color::Bytes(255, 214, 90, 255);
    s.gapAfter = 0.04f;
    return s;
}

// SuitBody, Row and Small start from this style and replace a few fields, so a change to the width
// or colour here reaches those that do not set their own.
ScrollList::Style Body() {
    ScrollList::Style s;
    s.font = "Fonts/Regular";
    s.size = 0.235f;
    s.color = Color::Bytes(240, 244, 250, 255);
    s.gapAfter = 0.05f;
    s.fitWidth = kLineWidth;
    return s;
}

// The text font has no suit signs; DejaVu has.
ScrollList::Style SuitBody() {
    ScrollList::Style s = Body();
    s.font = "Fonts/Symbols";
    s.size = 0.225f;
    s.gapAfter = 0.07f;
    return s;
}

// FillRules asks this twice: of a whole section to choose the wrap width, then of each wrapped
// line to choose the font.
bool HasSuitSign(const std::string& line) {
    return line.find("♣") != std::string::npos || line.find("♦") != std::string::npos;
}

ScrollList::Style Row() {
    ScrollList::Style s = Body();
    s.font = "Fonts/Bold";
    s.size = 0.25f;
    s.gapAfter = 0.11f;
    return s;
}

ScrollList::Style Small() {
    ScrollList::Style s = Body();
    s.size = 0.21f;
    s.color = Color::Bytes(190, 205, 225, 255);
    return s;
}

ScrollList::Style Caption() {
    ScrollList::Style s;
    s.font = "Fonts/Bold";
    s.size = 0.21f;
    s.color = Color::Bytes(255, 214, 90, 255);
    // The two captions of the Pistis figure stand 2.3 apart, so a limit of 2.2 leaves 0.1 between
    // them.
    s.fitWidth = 2.2f;
    return s;
}

std::string Number(int value) {
    return FormatAmount(value);
}

}  // namespace

bool HelpPopups::Turkish() const {
    return UserPrefsContoller::GetGameLanguage(GetApp().Store()) == "TR";
}

ScrollList* HelpPopups::List(ObjRef body) const {
    return body ? body->GetComponent<ScrollList>() : nullptr;
}

// Both pages, their covers and the reset question start hidden, whatever state the screen was laid
// out in.
void HelpPopups::OnLoadEarly() {
    for (ObjRef* o : {&rulesCover, &rulesPopup, &statsCover, &statsPopup, &resetQuestion})
        if (*o) (*o)->SetActive(false);
}

void HelpPopups::OnLoadLate() {
    SetLabel(rulesButtonText, HelpTexts::HowToPlayButton(Turkish()));
}

// Closes one layer a press, the topmost first: the reset question, then the page under it. Escape
// on the question therefore means no. A page still shrinking takes the key too, but its Hide
// method returns at once because its open flag is already down.
bool HelpPopups::OnKey(std::string_view key) {
    if (key != "Escape") return false;
    if (resetQuestion && resetQuestion->ActiveInTree())
        KeepStatistics();
    else if (statsPopup && statsPopup->ActiveInTree())
        HideStatistics();
    else if (rulesPopup && rulesPopup->ActiveInTree())
        HideRules();
    else
        return false;
    return true;
}

// Goes by what is active and not by the open flags, so it stays true for the 0.3 seconds a page
// takes to close.
bool HelpPopups::Modal() const {
    for (const ObjRef& page : {resetQuestion, statsPopup, rulesPopup})
        if (page && page->ActiveInTree()) return true;
    return false;
}

// A page reopened while it closes stays open.
void HelpPopups::Open(ObjRef cover, ObjRef popup) {
    if (!popup) return;
    // Ends a CloseIE that is still waiting; it would otherwise switch the page off again shortly
    // after this opening.
    StopAllRoutines();
    if (cover) cover->SetActive(true);
    popup->SetActive(true);
    PlayPopupBounce(GetApp(), popup, 1.06f);
}

void HelpPopups::Close(ObjRef cover, ObjRef popup) {
    StartRoutine(CloseIE(cover, popup));
}

// The references are taken by value because the routine goes on after Close has returned.
Routine HelpPopups::CloseIE(ObjRef cover, ObjRef popup) {
    if (popup) {
        Sequence s;
        s.Append(ScaleTo(popup, 1.06f, 0.1f)).Append(ScaleTo(popup, 0.0f, 0.2f));
        GetApp().Tweens().Play(std::move(s));
    }
    // Matches the animation above: 0.1 seconds of swelling and 0.2 of shrinking. If one changes
    // the other must follow, or the page vanishes early or lingers at scale zero.
    co_await Wait(0.3);
    if (cover) cover->SetActive(false);
    if (popup) popup->SetActive(false);
}

void HelpPopups::ShowRules() {
    // The flag drops as soon as closing starts, while the object stays active a little longer.
    // This way a second tap on an open page does nothing, yet a closing page can be opened again.
    if (!rulesPopup || rulesOpen_) return;
    rulesOpen_ = true;
    Open(rulesCover, rulesPopup);
    FillRules();
}

void HelpPopups::HideRules() {
    if (!rulesOpen_) return;
    rulesOpen_ = false;
    Close(rulesCover, rulesPopup);
}

// Built anew at each opening, so the text follows the current language and the figures the current
// card style and back.
void HelpPopups::FillRules() {
    const bool turkish = Turkish();
    SetLabel(rulesTitle, HelpTexts::RulesTitle(turkish));
    ScrollList* list = List(rulesBody);
    if (!list) return;
    list->Clear();
    for (const HelpTexts::Section& section : HelpTexts::Rules(turkish)) {
        list->AddLine(section.heading, Heading());
        // Wrapping comes before it is known which line will hold a suit sign, so one sign anywhere
        // narrows the whole section to 42 characters. Lines without a sign still use the text
        // font.
        const std::size_t width = HasSuitSign(section.body) ? kSuitRulesWidth : kRulesWidth;
        for (const std::string& line : HelpTexts::Wrap(section.body, width))
            list->AddLine(line, HasSuitSign(line) ? SuitBody() : Body());
        AddFigure(*list, HelpTexts::FigureAfter(section), turkish);
        list->AddSpace(0.22f);
    }
}

// The game's own cards, in the player's card style and back.
void HelpPopups::AddFigure(ScrollList& list, HelpTexts::Figure figure, bool turkish) {
    if (figure == HelpTexts::Figure::None) return;
    KeyValueStore& store = GetApp().Store();
    // Any stored style other than "Modern" shows the classic cards.
    const std::string style = UserPrefsContoller::GetCardStyle(store) == "Modern"
                                  ? "Images/Cards/NewStyle/"
                                  : "Images/Cards/Classic/";
    std::string back = UserPrefsContoller::GetCardColor(store);
    if (back.empty()) back = "BlueBackOfCard";
    constexpr float kCard = 0.38f;  // a card 0.46 wide, 0.64 high
    using Item = ScrollList::FigureItem;
    const auto card = [&](const char* code, float x, float y, float rotation) {
        return Item{style + code, {}, {}, {x, y}, kCard, rotation};
    };
    const auto caption = [&](const char* text, float x) {
        return Item{{}, text, Caption(), {x, -0.5f}, 1, 0};
    };
    const HelpTexts::FigureCaptions& t = HelpTexts::Captions(turkish);
    list.AddSpace(0.08f);
    if (figure == HelpTexts::Figure::Pistis) {
        list.AddFigure(1.3f, {card("H06", -1.42f, 0.14f, 5), card("S06", -0.92f, 0.1f, -9),
                              caption(t.pisti, -1.15f), card("D10", 0.92f, 0.14f, 5),
                              card("C10", 1.42f, 0.1f, -9), caption(t.jackPisti, 1.15f)});
        return;
    }
    // The arrow borrows the symbol font from SuitBody, then sets its own size and colour and drops
    // the width limit that came with Body.
    Item arrow{{}, "→", SuitBody(), {0.28f, 0.1f}, 1, 0};
    arrow.style.size = 0.5f;
    arrow.style.color = Color::Bytes(255, 214, 90, 255);
    arrow.style.fitWidth = 0;
    // The first three cards are 0.32 apart and the fourth 0.44, which sets it off from the pile.
    // They run from -1.9 to -0.82, with the middle at -1.36, where their caption goes.
    std::vector<Item> items = {card("S03", -1.9f, 0.1f, 12), card("H12", -1.58f, 0.14f, 4),
                               card("D08", -1.26f, 0.1f, -4), card("C10", -0.82f, 0.06f, -14),
                               arrow};
    // Each back is shifted 0.06 right and 0.04 down from the one before: x is 1.3, 1.36 and 1.42,
    // so the caption at 1.36 is under the middle of the stack.
    for (int i = 0; i < 3; ++i)
        items.push_back(Item{"Images/Cards/BackOfCards/" + back,
                             {},
                             {},
                             {1.3f + 0.06f * i, 0.16f - 0.04f * i},
                             kCard,
                             0});
    items.push_back(caption(t.jackOnPile, -1.36f));
    items.push_back(caption(t.taken, 1.36f));
    list.AddFigure(1.3f, items);
}

void HelpPopups::ShowStatistics() {
    if (!statsPopup || statsOpen_) return;
    statsOpen_ = true;
    Open(statsCover, statsPopup);
    FillStatistics();
}

void HelpPopups::HideStatistics() {
    if (!statsOpen_) return;
    statsOpen_ = false;
    // The question goes with its page, so it is not already open the next time the statistics are
    // shown.
    if (resetQuestion) resetQuestion->SetActive(false);
    Close(statsCover, statsPopup);
}

// Runs at each opening and again after a reset, so it clears the list and reads every number from
// the store.
void HelpPopups::FillStatistics() {
    KeyValueStore& store = GetApp().Store();
    const auto& t = HelpTexts::Statistics(Turkish());
    SetLabel(statsTitle, t.title);
    SetLabel(statsResetText, t.reset);
    ScrollList* list = List(statsBody);
    if (!list) return;
    list->Clear();

    // Played, won and lost by kind of match, in three columns.
    const auto row3 = [&](const char* label, const std::string& a, const std::string& b,
                          const std::string& c, const ScrollList::Style& style) {
        list->AddRow(label, {{a, 0.55f}, {b, 1.45f}, {c, 2.35f}}, style);
    };
    // The column heads go through the same helper as the numbers, so they stand at the same three
    // positions.
    row3("", t.played, t.won, t.lost, Small());
    for (auto [kind, label] :
         {std::pair{Stats::Kind::Friendly, t.friendly},
          std::pair{Stats::Kind::Tournament, t.tournament}, std::pair{Stats::Kind::Daily, t.daily}})
        row3(label, Number(store.GetInt(Stats::PlayedKey(kind))),
             Number(store.GetInt(Stats::WonKey(kind))), Number(store.GetInt(Stats::LostKey(kind))),
             Row());
    row3(t.total, Number(Stats::Played(store)), Number(Stats::Won(store)),
         Number(Stats::Lost(store)), Heading());
    list->AddSpace(0.2f);

    // The same by table and by target, once a match was played at another table.
    const bool turkish = Turkish();
    // The "2" table is not tested, so 1 v 1 matches at a target other than 101 or 151 do not bring
    // up this section. Once it shows, it lists all tables and targets: a single match at the "3"
    // table is enough to add the rows that are still zero.
    bool otherTables = false;
    for (const char* table : {"3", "4", "2v2"})
        otherTables = otherTables || store.GetInt(Stats::TableKey(table, "Played")) > 0;
    for (int target : {101, 151})
        otherTables = otherTables || store.GetInt(Stats::TargetKey(target, "Played")) > 0;
    if (otherTables) {
        list->AddLine(turkish ? "Masalar" : "Tables", Heading());
        const std::pair<const char*, const char*> tables[] = {
            {"2", turkish ? "1 v 1" : "1 v 1"},
            {"3", turkish ? "3 oyuncu" : "3 players"},
            {"4", turkish ? "4 oyuncu" : "4 players"},
            {"2v2", turkish ? "Eşli 2 v 2" : "Partners 2 v 2"}};
        for (auto [table, label] : tables)
            row3(label, Number(store.GetInt(Stats::TableKey(table, "Played"))),
                 Number(store.GetInt(Stats::TableKey(table, "Won"))),
                 Number(store.GetInt(Stats::TableKey(table, "Lost"))), Row());
        for (int target : Stats::kTargets) {
            const std::string label = (turkish ? "Hedef " : "To ") + std::to_string(target);
            row3(label.c_str(), Number(store.GetInt(Stats::TargetKey(target, "Played"))),
                 Number(store.GetInt(Stats::TargetKey(target, "Won"))),
                 Number(store.GetInt(Stats::TargetKey(target, "Lost"))), Row());
        }
        list->AddSpace(0.2f);
    }

    // One label at the left edge and one value at 2.35, the position of the last column in the
    // tables above.
    const auto row = [&](const char* label, int value) {
        list->AddLine(label, Row(), -2.3f, Number(value), 2.35f);
    };
    row(t.streak, store.GetInt(Stats::kStreak));
    row(t.bestStreak, store.GetInt(Stats::kBestStreak));
    row(t.pistis, store.GetInt(Stats::kPistis));
    row(t.jackPistis, store.GetInt(Stats::kJackPistis));
    row(t.highestScore, store.GetInt(Stats::kHighestScore));
    row(t.highestMargin, store.GetInt(Stats::kHighestMargin));
    row(t.averageScore, Stats::AverageScore(store));
    row(t.trophies, store.GetInt(Stats::kTrophies));
    row(t.datesWon, store.GetInt(Stats::kDatesWon));
    list->AddSpace(0.25f);

    // Tournament runs: started, then where they ended, one division a line.
    list->AddLine(t.runsTitle, Heading());
    // One column for runs started and one for each way a run can end. values has the same six
    // places, so kRunEnds must not go above 5 unless both arrays, the heads and the loops over 6
    // grow with it.
    const float runColumns[6] = {-0.55f, 0.08f, 0.68f, 1.25f, 1.8f, 2.35f};
    bool any = false;
    for (int division = 1; division <= Stats::kDivisions; ++division) {
        // Only the first place is given; the language sets the other five to zero.
        int values[6] = {store.GetInt(Stats::RunsStartedKey(division))};
        bool used = values[0] > 0;
        for (int end = 0; end < Stats::kRunEnds; ++end) {
            values[end + 1] =
                store.GetInt(Stats::RunEndKey(division, static_cast<Stats::RunEnd>(end)));
            used = used || values[end + 1] > 0;
        }
        // A division with nothing but zeros gets no line. One with a recorded end is listed even
        // if its started count is 0.
        if (!used) continue;
        // The note and the heads wait for the first division that has something to show, so an
        // empty record gets just the "no runs" line at the end.
        if (!any) {
            list->AddLine(t.runsNote, Small());
            // The heads take turns on two lines: side by side they would run together.
            for (int line = 0; line < 2; ++line) {
                std::vector<ScrollList::Cell> header;
                // The first line takes columns 0, 2 and 4 and the second 1, 3 and 5. Neighbours on
                // a line are then more than 1.1 apart, where adjacent columns are about 0.6 apart.
                for (int c = line; c < 6; c += 2)
                    header.push_back({t.runColumns[c], runColumns[c]});
                list->AddRow({}, header, Small());
            }
        }
        any = true;
        std::vector<ScrollList::Cell> cells;
        for (int c = 0; c < 6; ++c) cells.push_back({Number(values[c]), runColumns[c]});
        list->AddRow(t.division + std::to_string(division), cells, Row());
    }
    if (!any) list->AddLine(t.noRuns, Body());
}

// Nothing is erased here; that waits for ResetStatistics. The texts are set at each asking, so
// they are in the current language.
void HelpPopups::AskResetStatistics() {
    if (!resetQuestion) return;
    const auto& t = HelpTexts::Statistics(Turkish());
    SetLabel(resetQuestionText, t.resetQuestion);
    SetLabel(resetYesText, t.yes);
    SetLabel(resetNoText, t.no);
    resetQuestion->SetActive(true);
    PlayPopupBounce(GetApp(), resetQuestion, 1.2f);
}

void HelpPopups::ResetStatistics() {
    MatchStatistics::Reset(GetApp().Store());
    if (resetQuestion) resetQuestion->SetActive(false);
    // The page is still open behind the question, so it is filled again to show the numbers as
    // they stand after the reset.
    FillStatistics();
}

// Serves as the answer no and as the Escape key's way out of the question; the statistics page
// stays open.
void HelpPopups::KeepStatistics() {
    if (resetQuestion) resetQuestion->SetActive(false);
}

}  // namespace pisti
