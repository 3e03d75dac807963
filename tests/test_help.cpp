// SPDX-License-Identifier: GPL-3.0-or-later
// The how-to-play page (its text in both languages and its scrolling), the table's target and
// the first match's pointer to the hand.
#include "opponent/TableHelp.h"
#include "profile/HelpPopups.h"
#include "profile/HelpTexts.h"
#include "profile/ScrollList.h"
#include "test_play_support.h"

namespace pisti::testing {
namespace {

// Joins headings and bodies with spaces, so the last word of one part never runs into the first of
// the next and a phrase can be searched for in the whole text at once.
std::string AllText(const std::vector<HelpTexts::Section>& sections) {
    std::string all;
    for (const auto& s : sections) all += std::string(s.heading) + " " + s.body + " ";
    return all;
}

// Searches the joined text for exact, case-sensitive phrases, so rewording a rule on the page
// means changing its entry here too. The failing phrase is printed.
TEST(HowToPlay, RulesSayEveryRuleInBothLanguages) {
    // What each language must mention, by the words it uses.
    const std::vector<const char*> english = {
        "jack",     "pişti: 10", "20",  "Aces and jacks", "(♣2) 2",    "(♦10) 3", "3 points",
        "above 50", "unequal",   "51+", "divisions",      "20 pistis", "10.000"};
    const std::vector<const char*> turkish = {
        "Vale",         "piştidir: 10", "20 puan", "As ve vale", "(♣2) 2",   "(♦10) 3", "3 puan",
        "50'yi geçmiş", "eşit değil",   "51+",     "lig",        "20 pişti", "10.000"};
    const std::string en = AllText(HelpTexts::Rules(false)), tr = AllText(HelpTexts::Rules(true));
    for (const char* word : english) EXPECT_NE(en.find(word), std::string::npos) << word;
    for (const char* word : turkish) EXPECT_NE(tr.find(word), std::string::npos) << word;
    // Catches a section added to one language alone, even when every listed phrase is still found.
    EXPECT_EQ(HelpTexts::Rules(true).size(), HelpTexts::Rules(false).size());
}

// Traced at a width of 20: "Ortadaki tek kartı" is 18 letters and "aynı" would make it 23, so a
// new line starts. "kartla almak" is 12, and a space and the 8 letters of "piştidir" make 21, one
// too many.
TEST(HowToPlay, WrapKeepsWordsWholeAndCountsLettersNotBytes) {
    const auto lines =
        HelpTexts::Wrap("Ortadaki tek kartı aynı değerde bir kartla almak piştidir", 20);
    const std::vector<std::string> expected = {"Ortadaki tek kartı", "aynı değerde bir",
                                               "kartla almak", "piştidir"};
    EXPECT_EQ(lines, expected);
    // An empty text gives no lines at all, not one blank line.
    EXPECT_EQ(HelpTexts::Wrap("", 10), std::vector<std::string>{});
    // Spaces at either end vanish and a run of them counts as one.
    EXPECT_EQ(HelpTexts::Wrap("  çok   boşluk ", 40), std::vector<std::string>{"çok boşluk"});
    // A word longer than the line stands alone rather than being cut.
    EXPECT_EQ(HelpTexts::Wrap("a abcdefghijkl b", 5),
              (std::vector<std::string>{"a", "abcdefghijkl", "b"}));
}

class RulesPage : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = MakeGameApp(7, false);
        ASSERT_TRUE(LoadGame(*app_));
    }
    // Stores the language before showing the page, so the page comes up in it, then gives the
    // opening 0.7 seconds to play out. The list is looked up afresh at each call; tests must call
    // this before they touch list_.
    void Open(const char* language) {
        UserPrefsContoller::SetGameLanguage(app_->Store(), language);
        ASSERT_TRUE(app_->CallOperation("HelpPopups.ShowRules", "", nullptr, "HelpControls"));
        app_->RunFor(0.7);
        list_ = app_->GetWorld().FindPath("RulesPopup/RulesBody")->GetComponent<ScrollList>();
        ASSERT_NE(list_, nullptr);
    }
    // A queued key takes effect in a step, so one frame is run before the caller checks anything.
    void Key(const char* key) {
        app_->QueueKey(key);
        app_->Step(1.0 / 60);
    }
    std::unique_ptr<App> app_;
    // Borrowed from the page inside app_, and null until Open has run.
    ScrollList* list_ = nullptr;
};

TEST_F(RulesPage, OpensFromTheGameInEitherLanguage) {
    for (const char* language : {"TR", "ENG"}) {
        Open(language);
        EXPECT_TRUE(app_->Find("RulesPopup"));
        // Wrapping the literal in std::string compares the text; two plain char pointers would
        // compare addresses.
        EXPECT_EQ(app_->GetWorld().FindPath("RulesPopup/RulesTitle")->text->text,
                  language == std::string("TR") ? "NASIL OYNANIR" : "HOW TO PLAY");
        EXPECT_GT(list_->LineCount(), 30);
        Key("Escape");
        app_->RunFor(0.5);
        EXPECT_FALSE(app_->Find("RulesPopup")) << "Escape closes the page";
    }
    // The loop ends with ENG stored, the language this label is expected in.
    EXPECT_EQ(app_->GetWorld().FindIncludingInactive("RulesInGameText")->text->text,
              "HOW TO PLAY?");
}

// The second call comes 0.1 seconds into the closing. The full second after it outlasts the half
// second other tests allow for a close, so a hide left pending would show up, and the scale check
// catches a page left partly shrunk.
TEST_F(RulesPage, ReopenedWhileClosingItStaysOpen) {
    Open("ENG");
    ASSERT_TRUE(app_->CallOperation("HelpPopups.HideRules", "", nullptr, "HelpControls"));
    app_->RunFor(0.1);
    ASSERT_TRUE(app_->CallOperation("HelpPopups.ShowRules", "", nullptr, "HelpControls"));
    app_->RunFor(1.0);
    ASSERT_TRUE(app_->Find("RulesPopup"));
    EXPECT_NEAR(app_->Find("RulesPopup")->localScale.x, 1.0f, 1e-4);
}

// One Escape must close one layer: the first takes the page on top, the second the settings
// beneath it.
TEST_F(RulesPage, EscapeOverTheSettingsClosesOnlyThePage) {
    ASSERT_TRUE(
        app_->CallOperation("GameButtonController.ShowSettings", "", nullptr, "GameControls"));
    app_->RunFor(0.7);
    ASSERT_TRUE(app_->Find("SettingPopup"));
    Open("ENG");
    Key("Escape");
    app_->RunFor(0.7);
    EXPECT_FALSE(app_->Find("RulesPopup"));
    EXPECT_TRUE(app_->Find("SettingPopup")) << "the settings popup stays under the page";
    Key("Escape");
    app_->RunFor(0.7);
    EXPECT_FALSE(app_->Find("SettingPopup"));
}

TEST_F(RulesPage, ScrollsByKeysWheelAndDragWithinItsLength) {
    Open("ENG");
    const float max = list_->MaxOffset();
    const float page = list_->top - list_->bottom - list_->step;  // a page keeps one step in view
    ASSERT_GT(max, 1.0f) << "the rules are taller than the screen";
    struct Step {
        const char* key;  // or a drag when empty
        float drag;
        float expected;
    };
    // The steps build on each other, each starting from the offset the last one left: 0.5 dragged
    // by 1.25 gives 1.75, then -3 would go below zero and stops at 0. The last two check the far
    // end, where both a huge drag and one more Down stay at max.
    const Step steps[] = {
        {"Up", 0, 0},       {"Down", 0, 0.5f}, {"WheelDown", 0, 1.0f}, {"WheelUp", 0, 0.5f},
        {"", 1.25f, 1.75f}, {"", -3.0f, 0},    {"PageDown", 0, page},  {"PageUp", 0, 0},
        {"", 1000.0f, max}, {"Down", 0, max},
    };
    for (const Step& s : steps) {
        if (*s.key) {
            Key(s.key);
        } else {
            // The sideways 0.3 must have no effect; only the vertical part counts towards the
            // expected offset.
            app_->QueueDrag({0.3f, s.drag});
            app_->Step(1.0 / 60);
        }
        // The cap keeps the table valid if the text is short enough for max to fall below a listed
        // offset.
        EXPECT_NEAR(list_->Offset(), std::min(s.expected, max), 1e-4) << s.key << " " << s.drag;
    }
    // Lines scrolled out of the window are off; those inside are on.
    const ObjRef lines = app_->GetWorld().FindPath("RulesPopup/RulesBody/Lines");
    ASSERT_TRUE(lines);
    int on = 0;
    for (int i = 0; i < lines->ChildCount(); ++i) {
        const ObjRef line = lines->Child(i);
        const float y = line->WorldPosition().y;
        // Lines near an edge are left unchecked, as they may be partly in view: between half a
        // unit inside the window and one unit outside it, either state passes.
        const bool inside = y < list_->top - 0.5f && y > list_->bottom + 0.5f;
        const bool outside = y > list_->top + 1.0f || y < list_->bottom - 1.0f;
        if (inside || outside) {
            EXPECT_EQ(line->ActiveSelf(), inside) << y;
        }
        on += line->ActiveSelf();
    }
    // Without this the loop would also pass if no line lay inside the window.
    EXPECT_GT(on, 10);

    // Closed, the page no longer follows the keys.
    Key("Escape");
    app_->RunFor(0.5);
    // The offset stands at max, so PageUp would move a list that still listened, while PageDown
    // would prove nothing.
    Key("PageUp");
    EXPECT_NEAR(list_->Offset(), max, 1e-4);
}

TEST(TableTarget, ShowsTheScoreToPassInTheProfileLanguage) {
    for (auto [language, text] : {std::pair{"TR", "HEDEF 51+"}, std::pair{"ENG", "TARGET 51+"}}) {
        auto app = MakeGameApp(2, false);
        ASSERT_TRUE(LoadGame(*app));  // the first run writes its defaults
        // Stored after the first load, so its defaults cannot replace the language, and before the
        // second, whose label is the one read.
        UserPrefsContoller::SetGameLanguage(app->Store(), language);
        ASSERT_TRUE(LoadGame(*app));
        app->Step(1.0 / 60);
        EXPECT_EQ(app->Find("TargetText")->text->text, text);
    }
}

TEST(ThrowHint, ShowsOnceOnANewProfileAndNeverCoversACard) {
    auto app = MakeGameApp(9, false);
    ASSERT_TRUE(LoadGame(*app));
    app->RunFor(3.0);  // the first layout is done
    ASSERT_TRUE(app->Find("ThrowHint")) << "a new profile's first match shows the pointer";
    const auto hand = app->FindWithTag("Player");
    ASSERT_EQ(hand.size(), 4u);
    // A press at the middle of each card must hit that very card; a pointer lying over it would be
    // hit instead.
    for (ObjRef card : hand) {
        const Vec3 p = card->WorldPosition();
        EXPECT_EQ(app->HitTest({p.x, p.y}), card) << card->Name();
    }
    // The throw the pointer asks for sends it away for good.
    ObjRef first = hand[0];
    const Vec3 p = first->WorldPosition();
    app->QueueTap({p.x, p.y});
    app->RunFor(0.2);
    EXPECT_FALSE(app->Find("ThrowHint"));
    // The mark is kept in the store, so the second load of the same profile must not bring the
    // pointer back.
    EXPECT_EQ(app->Store().GetInt(TableHelp::kHintShown), 1);
    ASSERT_TRUE(LoadGame(*app));
    app->RunFor(0.5);
    EXPECT_FALSE(app->Find("ThrowHint"));
}

// Here the tap lands on the pointer itself and no card is thrown, yet the mark must be stored just
// as after a throw.
TEST(ThrowHint, ATapDismissesItAndAPlayedProfileNeverSeesIt) {
    auto app = MakeGameApp(9, false);
    ASSERT_TRUE(LoadGame(*app));
    app->RunFor(3.0);
    ObjRef hint = app->GetWorld().FindPath("ThrowHint/ThrowHintBg");
    ASSERT_TRUE(hint);
    const Vec3 p = hint->WorldPosition();
    app->QueueTap({p.x, p.y});
    app->Step(1.0 / 60);
    EXPECT_FALSE(app->Find("ThrowHint"));
    EXPECT_TRUE(app->Store().HasKey(TableHelp::kHintShown));

    // A separate app with its own profile: the win is stored before the first load, and the
    // pointer must stay away without any tap or throw.
    auto played = MakeGameApp(9, false);
    UserPrefsContoller::SetWinCount(played->Store());
    ASSERT_TRUE(LoadGame(*played));
    played->RunFor(0.5);
    EXPECT_FALSE(played->Find("ThrowHint"));
}

}  // namespace
}  // namespace pisti::testing
