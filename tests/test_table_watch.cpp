// SPDX-License-Identifier: GPL-3.0-or-later
// Whole matches with the human's throws at random moments (keys and taps, often on the very
// first frame a throw is taken, so in the middle of layouts), watched on every frame: whenever
// the table has come to rest, what it shows must agree with its state.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "opponent/AlignmentManagement.h"
#include "platform/DrawList.h"
#include "table/ThreeCardManager.h"
#include "test_play_support.h"

namespace pisti::testing {
namespace {

// kFaults comes last so that it equals the number of kinds and sizes the arrays below. A new kind
// goes before it, with its name at the same place in kFaultNames.
enum Fault { HandSlot, HandOverlap, MiddleArea, MiddleTop, Sizes, Face, kFaults };
const char* const kFaultNames[kFaults] = {"hand slot",  "hand overlap", "middle area",
                                          "middle top", "sizes",        "face"};

// One tally is filled by both Human and Watcher and can run over several matches. The faults are
// counted in resting frames, not in separate events: one wrong card left for ten resting frames
// adds ten.
struct Tally {
    long frames = 0, restingFrames = 0;
    long keyThrows = 0, tapThrows = 0, firstFrameThrows = 0, computerThrows = 0;
    std::array<long, kFaults> faults{};
    int reported = 0;
};

// Plays the human's side: throws when it may, after a pause drawn at random, a third of the
// time on the first frame it may; closes the hidden-three popup after a look.
class Human {
  public:
    explicit Human(std::uint64_t seed) : rng_(seed) {}

    // Call once before each step. A throw queued in one call is only judged at the start of the
    // next, when the step in between has had its chance to take it.
    void BeforeFrame(App& app, Tally& tally) {
        if (pendingThrow_) {
            // The throw queued last frame was taken (or, a tap that hit no card, was not).
            if (pisti::Run(app).table.playerTurn != 1) {
                ++(pendingKey_ ? tally.keyThrows : tally.tapThrows);
                tally.firstFrameThrows += pendingFirst_;
            }
            pendingThrow_ = false;
        }
        auto* three = app.FindComponent<ThreeCardManager>();
        if (three && three->threeCardPopupContainer &&
            three->threeCardPopupContainer->ActiveInTree()) {
            // A negative value means no countdown is running. A draw of 2 lets two calls pass and
            // taps on the third, which leaves the counter at -1; if the popup is still open after
            // that, a new pause is drawn and the tap is tried again.
            if (closeIn_ < 0) closeIn_ = Draw(0, 60);
            if (closeIn_-- == 0)
                if (ObjRef close = app.Find("ThreeCardClose")) Tap(app, close);
            // Drops any throw being waited for, so a new pause is drawn once the popup has gone.
            throwIn_ = -1;
            return;
        }
        closeIn_ = -1;
        const std::vector<ObjRef> hand = app.FindWithTag("Player");
        if (pisti::Run(app).table.playerTurn != 1 || hand.empty()) {
            throwIn_ = -1;
            // Marks that the next frame on which the human may throw is the first of a new chance.
            fresh_ = true;
            return;
        }
        if (throwIn_ < 0) {
            // One draw in three gives no pause; the others wait 1 to 90 frames, at most 1.5 s at
            // 60 frames a second.
            throwIn_ = Draw(0, 2) == 0 ? 0 : Draw(1, 90);
            // Only a zero pause drawn at the very start of a turn counts as a first-frame throw.
            // When a tap misses and the pause is drawn again within the same turn, fresh_ is
            // already false.
            first_ = fresh_ && throwIn_ == 0;
            fresh_ = false;
        }
        // Reaching 0 goes on to the throw and leaves -1 behind, so the next call draws a new pause
        // if it is still the human's turn.
        if (throwIn_-- > 0) return;
        pendingThrow_ = true;
        pendingFirst_ = first_;
        pendingKey_ = Draw(0, 1) == 0;
        // The number counts from 1, as the keys do; the list counts from 0, hence n - 1 for the
        // tap.
        const int n = Draw(1, static_cast<int>(hand.size()));
        if (pendingKey_)
            app.QueueKey(std::to_string(n));
        else
            Tap(app, hand[n - 1]);
    }

  private:
    int Draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Aims at where the object stands now. The tap is handled in the step that follows, so one
    // aimed at a moving card can miss.
    static void Tap(App& app, ObjRef object) {
        const Vec3 p = object->WorldPosition();
        app.QueueTap({p.x, p.y});
    }
    std::mt19937_64 rng_;
    // -1 stands for "no countdown running" in both counters.
    int throwIn_ = -1, closeIn_ = -1;
    bool fresh_ = true, first_ = false, pendingThrow_ = false, pendingKey_ = false,
         pendingFirst_ = false;
};

// Checks the table on every frame at which nothing on it moved since the frame before.
class Watcher {
  public:
    // A quiet watcher only counts what it sees.
    Watcher(App& app, std::uint64_t seed, Tally& tally, bool quiet = false)
        : app_(app), seed_(seed), tally_(tally), quiet_(quiet) {
        // The sizes found here become the sizes expected later, so a watcher must be made after
        // the screen is loaded and before the first step. -1 marks a picture that is not on the
        // screen.
        for (const char* name : kSized) {
            ObjRef o = app.Find(name);
            content_[name] = o ? o->WorldScale().x : -1;
        }
        // Starts behind the lines already logged, so throws from an earlier match in the same app
        // are not counted twice.
        logRead_ = app.GetLog().Lines().size();
    }

    // Call once after each step. A frame counts as resting only if its snapshot equals the
    // previous one and no watched object has a move pending; the first call has nothing to compare
    // with and never counts.
    void AfterFrame() {
        ++tally_.frames;
        const auto& lines = app_.GetLog().Lines();
        // rfind with position 0 tests whether the line starts with the text. logRead_ moves on for
        // good, so each line is read once.
        for (; logRead_ < lines.size(); ++logRead_)
            tally_.computerThrows += lines[logRead_].rfind("Computer: ", 0) == 0;
        std::vector<ObjRef> watched;
        std::vector<float> now = Snapshot(watched);
        const bool still = now == last_;
        // A copy, since now is still needed below and is moved from when the table is checked.
        last_ = now;
        // A layout still under way may hold a card back for a while: not at rest yet.
        if (!still || app_.Tweens().MovesAny(watched)) return;
        ++tally_.restingFrames;
        // The same table as at the last check shows the same faults.
        if (now != checked_) {
            checked_ = std::move(now);
            // Cleared before the checks, which only ever set entries to true; otherwise a fault
            // that has been put right would be counted for the rest of the match.
            checkedFaults_ = {};
            reporting_ = true;
            CheckHand("Player", "PlayerCardHolder", true);
            CheckHand("Comp", "CompCardHolder", false);
            CheckMiddle();
            CheckSizes();
            CheckFaces();
            reporting_ = false;
        }
        // Runs on every resting frame, even when the checks were skipped, so a fault that stays
        // keeps adding to the count.
        for (int f = 0; f < kFaults; ++f) tally_.faults[f] += checkedFaults_[f] ? 1 : 0;
    }

  private:
    static constexpr const char* kSized[] = {"DeckPlaceHolder", "CardsGotByComp",
                                             "CardsGotByPlayer", "ThreeCardIcon"};

    static float Hash(const std::string& s) {
        // Keeps 24 bits, the widest whole number a float holds exactly. More bits would be
        // rounded, and different strings would fall together more often. The result is never
        // negative, so -1 stays free for "nothing there".
        return static_cast<float>(std::hash<std::string>{}(s)&0xFFFFFF);
    }

    // Everything the checks read: the cards by tag, their places, faces and pictures, the
    // sized pictures, and the table state that decides what should show.
    std::vector<float> Snapshot(std::vector<ObjRef>& objects) const {
        std::vector<float> v;
        auto add = [&](const ObjRef& o) {
            objects.push_back(o);
            const Vec3 p = o->WorldPosition(), s = o->WorldScale();
            const auto* face = o->GetComponent<Selectable>();
            v.insert(v.end(), {static_cast<float>(o.Id().index), p.x, p.y, o->WorldRotation().z,
                               s.x, s.y, o->Alpha(), face && face->faceUp ? 1.0f : 0.0f,
                               o->picture ? Hash(o->picture->path) : -1.0f});
        };
        for (const char* tag : {"Player", "Comp", "MiddleBoard", "First4", "Gotten"}) {
            for (const ObjRef& o : app_.FindWithTag(tag)) add(o);
            // Closes the group of one tag. Without it, a card passing from the end of one group to
            // the start of the next without moving would leave the list unchanged.
            v.push_back(-1e9f);
        }
        for (const char* name : kSized)
            if (ObjRef o = app_.Find(name)) add(o);
        // The middle pile's draw order.
        if (ObjRef mid = app_.Find("MidContainer"))
            for (const ObjectId& id : mid->ChildIds()) v.push_back(static_cast<float>(id.index));
        const TableState& t = pisti::Run(app_).table;
        ObjRef deck = app_.Find("Deck");
        // The deck's child count and the fourth card's name belong here because CheckSizes and
        // CheckFaces take their expectations from them.
        v.insert(v.end(), {Hash(t.lastThrownCard), t.firstFourCondition ? 1.0f : 0.0f,
                           static_cast<float>(deck ? deck->ChildCount() : -1),
                           t.fourCardNames.size() == 4 ? Hash(t.fourCardNames[3]) : -1.0f});
        return v;
    }

    // Marks the fault in every case; only the message can be held back. A quiet watcher prints
    // none, and the limit of 12 is kept in the tally, so it spans all the matches that share it.
    void Fail(Fault fault, const std::string& what) {
        checkedFaults_[fault] = true;
        if (quiet_ || !reporting_ || tally_.reported >= 12) return;
        ++tally_.reported;
        ADD_FAILURE() << "seed " << seed_ << ", frame " << app_.FrameCount() << " (" << app_.Time()
                      << " s): " << kFaultNames[fault] << ": " << what;
    }

    static std::string Where(const ObjRef& card) {
        std::ostringstream s;
        const Vec3 p = card->WorldPosition();
        s << card->Name() << " at (" << p.x << ", " << p.y << ") turned "
          << card->WorldRotation().z;
        return s.str();
    }

    void CheckHand(const char* tag, const char* anchorName, bool player) {
        std::vector<ObjRef> cards = app_.FindWithTag(tag);
        ObjRef anchor = app_.Find(anchorName);
        if (cards.empty() || !anchor) return;
        // Slots run from left to right, so after sorting by x the card at index i must fill slot
        // i. Which card holds which slot does not matter, only that every place of the fan is
        // taken.
        std::sort(cards.begin(), cards.end(), [](const ObjRef& l, const ObjRef& r) {
            return l->WorldPosition().x < r->WorldPosition().x;
        });
        const int n = static_cast<int>(cards.size());
        // There is no fan for more than four cards, so the count itself is the fault and no slot
        // is looked up.
        if (n > 4) return Fail(HandSlot, std::string(tag) + " holds " + std::to_string(n));
        const Vec3 a = anchor->WorldPosition();
        for (int i = 0; i < n; ++i) {
            const auto slot = player ? AlignmentManagement::PlayerSlot(n, i)
                                     : AlignmentManagement::CompSlot(n, i);
            const Vec3 p = cards[i]->WorldPosition();
            if (std::fabs(p.x - (a.x + slot.x)) > 1e-3f ||
                std::fabs(p.y - (a.y + slot.y)) > 1e-3f ||
                std::fabs(cards[i]->WorldRotation().z - slot.angle) > 1e-2f)
                Fail(HandSlot, Where(cards[i]) + ", slot " + std::to_string(i + 1) + " of " +
                                   std::to_string(n));
        }
        // The tightest fan keeps 0.8 between neighbours.
        for (int i = 1; i < n; ++i)
            if (cards[i]->WorldPosition().x - cards[i - 1]->WorldPosition().x < 0.75f)
                Fail(HandOverlap, Where(cards[i - 1]) + " and " + Where(cards[i]));
    }

    // Checks two things about the middle: each card hangs under MidContainer and lies near its
    // centre, and the card thrown last is drawn over the others.
    void CheckMiddle() {
        ObjRef mid = app_.Find("MidContainer");
        if (!mid) return;
        const Vec3 m = mid->WorldPosition();
        std::vector<ObjRef> cards = app_.FindWithTag("MiddleBoard");
        for (const ObjRef& c : app_.FindWithTag("First4")) cards.push_back(c);
        for (const ObjRef& c : cards) {
            const Vec3 p = c->WorldPosition();
            // Throws land within 0.3 of the middle on both axes, the first four within 0.2.
            if (c->Parent() != mid || std::fabs(p.x - m.x) > 0.31f || std::fabs(p.y - m.y) > 0.31f)
                Fail(MiddleArea, Where(c));
        }
        const std::string& top = pisti::Run(app_).table.lastThrownCard;
        // With an empty middle, or "F00" as the last thrown card, there is no top card to look
        // for.
        if (top == "F00" || cards.empty()) return;
        // Builds the real draw list instead of trusting the order of the children, so the check
        // covers what would appear on screen.
        DrawList list;
        list.Build(app_.GetWorld(), app_.Pictures());
        int topAt = -1, highest = -1;
        std::string highestName;
        const auto& items = list.Items();
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            const GameObject* o = items[i].object;
            // Skips items without an object and those that are not direct children of the middle.
            if (!o || o->Parent() != mid) continue;
            if (o->Name() == top) topAt = i;
            highest = i;
            highestName = o->Name();
        }
        // Both are positions in the draw list, where later items cover earlier ones. If the
        // middle's items are at 10, 11 and 12, the top card must be at 12; -1 means it was not
        // drawn at all.
        if (topAt < 0 || topAt != highest)
            Fail(MiddleTop, top + " is not drawn on top; " + highestName + " is");
    }

    // A picture is either at the size recorded at the start or, when hidden, at scale 0. The
    // placeholder shows while the deck has children and the three-card icon while
    // firstFourCondition holds; both capture piles are always expected at full size.
    void CheckSizes() {
        const TableState& t = pisti::Run(app_).table;
        ObjRef deck = app_.Find("Deck");
        const bool deckHolds = deck && deck->ChildCount() > 0;
        for (const char* name : kSized) {
            ObjRef o = app_.Find(name);
            if (!o) continue;
            const std::string n = name;
            bool shown = true;
            if (n == "DeckPlaceHolder") shown = deckHolds;
            if (n == "ThreeCardIcon") shown = t.firstFourCondition;
            // Only the x scale was recorded, and it serves for both axes below.
            const float want = shown ? content_[n] : 0.0f;
            const Vec3 s = o->WorldScale();
            if (std::fabs(s.x - want) > 1e-3f || std::fabs(s.y - want) > 1e-3f)
                Fail(Sizes, n + " at " + std::to_string(s.x) + ", content " +
                                std::to_string(content_[n]) + (shown ? "" : " (hidden: 0)"));
        }
    }

    void CheckFaces() {
        const TableState& t = pisti::Run(app_).table;
        const std::string faceUpFirst = t.fourCardNames.size() == 4 ? t.fourCardNames[3] : "";
        for (const char* tag : {"Player", "Comp", "MiddleBoard", "First4"}) {
            const std::string tg = tag;
            for (const ObjRef& c : app_.FindWithTag(tag)) {
                // The computer's cards stay down, the first four show only their fourth card, and
                // the human's hand and later throws lie face up.
                const bool want = tg == "Comp"     ? false
                                  : tg == "First4" ? c->Name() == faceUpFirst
                                                   : true;
                const auto* s = c->GetComponent<Selectable>();
                // A card without a Selectable counts as face down.
                const bool faceUp = s && s->faceUp;
                const std::string shows = c->picture ? c->picture->path : "";
                // Holds only for a profile with the "Classic" style.
                const bool showsFace = shows == "Images/Cards/Classic/" + c->Name();
                const bool showsBack = shows == t.cardBack;
                // The flag and the picture are tested separately, so a card whose flag has changed
                // but whose picture has not is still a fault.
                if (faceUp != want || (want ? !showsFace : !showsBack))
                    Fail(Face, tg + " " + c->Name() + " shows " + shows);
            }
        }
    }

    App& app_;
    std::uint64_t seed_;
    Tally& tally_;
    std::map<std::string, float> content_;
    // last_ is the frame before, used to tell rest from movement; checked_ is the table the
    // current faults belong to.
    std::vector<float> last_, checked_;
    std::array<bool, kFaults> checkedFaults_{};
    bool reporting_ = false;
    bool quiet_;
    std::size_t logRead_ = 0;
};

// Returns false if the screen does not load or no winner is found in time. The human and the tally
// come from the caller and carry over from match to match.
bool PlayWatchedMatch(App& app, std::uint64_t seed, Human& human, Tally& tally, double dt) {
    if (!LoadGame(app)) return false;
    // New for each match, because it records sizes and the log position from the freshly loaded
    // screen.
    Watcher watcher(app, seed, tally);
    // Twenty minutes of the app's own clock, counted from now because the second match goes on
    // with the same app.
    const double limit = app.Time() + 20 * 60;
    auto* end = app.FindComponent<EndTurnManager>();
    while (end && end->matchWinner == 0 && app.Time() < limit) {
        // The order matters: input is queued, the step takes it, and only then is the result
        // looked at.
        human.BeforeFrame(app, tally);
        app.Step(dt);
        watcher.AfterFrame();
    }
    return end && end->matchWinner != 0;
}

// The parameter is the number of the block, from which the seeds are derived.
class TableWatch : public ::testing::TestWithParam<int> {};

// Each block: 5 runs of the app, two matches each: the first at 60 frames a second, the second,
// after a reload of the screen as the end-of-match popup does (so some open with the computer
// leading), at 30. Twenty blocks, so each stays short under the sanitizers.
TEST_P(TableWatch, EveryRestingFrameShowsTheTableAsItStands) {
    constexpr int kRuns = 5;
    Tally tally;
    int matches = 0;
    for (int i = 0; i < kRuns; ++i) {
        // Blocks never share a seed: block 0 plays 5000 to 5004, block 1 plays 5005 to 5009, and
        // block 19 ends at 5099.
        const std::uint64_t seed = 5000 + static_cast<std::uint64_t>(GetParam() * kRuns + i);
        auto app = MakeGameApp(seed, false);
        // The human draws from a generator of its own, derived from the same seed, so the seed in
        // a failure message is enough to replay its choices.
        Human human(seed * 7919);
        for (int match = 0; match < 2; ++match) {
            EXPECT_TRUE(
                PlayWatchedMatch(*app, seed, human, tally, match == 0 ? 1.0 / 60 : 1.0 / 30))
                << "seed " << seed << " match " << match + 1 << " did not end";
            ++matches;
        }
    }
    std::printf(
        "%d matches, %ld frames, %ld at rest; human throws: %ld by key, %ld by tap, %ld on the "
        "first frame allowed; %ld computer throws\n",
        matches, tally.frames, tally.restingFrames, tally.keyThrows, tally.tapThrows,
        tally.firstFrameThrows, tally.computerThrows);
    // For information only; the test has already failed through the messages of the watcher.
    for (int f = 0; f < kFaults; ++f)
        if (tally.faults[f]) std::printf("  %s: %ld frames\n", kFaultNames[f], tally.faults[f]);
    // Guards the test itself: without throws on the first frame and by tap, the block would pass
    // without trying the cases it is meant for.
    EXPECT_GT(tally.firstFrameThrows, 0);
    EXPECT_GT(tally.tapThrows, 0);
}

// Range leaves out its end, so the blocks are 0 to 19, which makes 20 x 5 x 2 = 200 matches.
INSTANTIATE_TEST_SUITE_P(Blocks, TableWatch, ::testing::Range(0, 20));

// Throws while the first layout still runs, the human's by key and by tap and the computer's
// answer: no card is pulled back, and every hand closes up to the fan of its count.
TEST(TableWatchLayout, ThrowsDuringTheFirstLayoutLeaveATidyTable) {
    struct Case {
        std::uint64_t seed;
        int framesBefore;
        bool byKey;
    } cases[] = {{1, 30, true}, {3, 61, false}, {5, 1, true},
                 {4, 10, true}, {10, 10, true}, {10, 75, false}};
    for (const auto& c : cases) {
        // Names the seed in every failure below, since all cases share the same lines.
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        auto app = MakeGameApp(c.seed, false);
        ASSERT_TRUE(LoadGame(*app));
        Tally tally;
        Watcher watcher(*app, c.seed, tally);
        auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                app->Step(1.0 / 60);
                watcher.AfterFrame();
            }
        };
        run(c.framesBefore);
        auto* align = app->FindComponent<AlignmentManagement>();
        // Fetched before the throw, since afterwards the card no longer belongs to the hand. It is
        // the card in the first slot, which is also the one that key "1" throws.
        const ObjRef first = align->CardsInSlotOrder("Player").front();
        if (c.byKey) {
            app->QueueKey("1");
        } else {
            // The card may still be on its way, so the tap goes to its present place and not to
            // its slot.
            const Vec3 p = first->WorldPosition();
            app->QueueTap({p.x, p.y});
        }
        // One frame has to be enough for the throw to be taken, even in the middle of the layout.
        run(1);
        ASSERT_NE(first->Tag(), "Player") << "the throw was not taken";
        // 150 frames are 2.5 s at this rate.
        run(150);  // the layout's end, and the computer's answer
        EXPECT_GT(tally.computerThrows, 0);
        EXPECT_GT(tally.restingFrames, 0);
        // Covers the frames before the throw as well, as the same watcher has been counting since
        // the load.
        EXPECT_EQ(tally.faults, (std::array<long, kFaults>{}));
    }
}

// The watcher itself: a table put wrong by hand, one fault at a time, is seen once at rest.
TEST(TableWatchSelf, SeesEachKindOfFault) {
    struct Case {
        const char* what;
        Fault fault;
        // Changes the finished table directly, past the game's own rules, to bring about the fault
        // named beside it.
        std::function<void(App&)> spoil;
    } cases[] = {
        {"a hand card off its slot", HandSlot,
         [](App& app) {
             ObjRef c = app.FindWithTag("Player").front();
             const Vec3 p = c->WorldPosition();
             // A shift of 0.3 is far beyond the 1e-3 allowed for a slot.
             c->SetWorldPosition({p.x + 0.3f, p.y, p.z});
         }},
        {"two hand cards on one spot", HandOverlap,
         [](App& app) {
             auto hand = app.FindWithTag("Comp");
             // This puts a card off its slot too. Such side effects are fine, because only the
             // fault named in the case is looked up at the end.
             hand[1]->SetWorldPosition(hand[0]->WorldPosition());
         }},
        {"a middle card in a hand", MiddleArea,
         [](App& app) {
             // The card keeps its tag and its parent, so it is still judged as a middle card and
             // only its distance is wrong.
             app.FindWithTag("First4").front()->SetWorldPosition(
                 app.Find("PlayerCardHolder")->WorldPosition());
         }},
        {"the top card under another", MiddleTop,
         [](App& app) {
             // The card to be covered is the fourth, which is the last one thrown while nobody has
             // played.
             ObjRef under = app.Find(pisti::Run(app).table.fourCardNames[0]);
             under->SetParent(app.Find("MidContainer"), true);  // now the last child
         }},
        {"a capture pile grown", Sizes,
         [](App& app) {
             app.Find("CardsGotByComp")->localScale = {1.5f, 1.5f, 1};
         }},
        {"the computer's card face up", Face,
         [](App& app) {
             app.FindWithTag("Comp").front()->GetComponent<Selectable>()->faceUp = true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto app = MakeGameApp(11, false);
        ASSERT_TRUE(LoadGame(*app));
        Tally tally;
        // Quiet, because the faults provoked here are wanted: they must be counted without failing
        // the test.
        Watcher watcher(*app, 11, tally, true);
        // 180 frames are 3 s. No input is queued, so the game waits on the human and the table
        // stays still.
        for (int i = 0; i < 180; ++i) {  // the first layout, then the human's turn at rest
            app->Step(1.0 / 60);
            watcher.AfterFrame();
        }
        ASSERT_GT(tally.restingFrames, 0);
        // Without a faultless start, a count found later could not be put down to the spoiling.
        ASSERT_EQ(tally.faults, (std::array<long, kFaults>{}));
        c.spoil(*app);
        for (int i = 0; i < 5; ++i) {
            app->Step(1.0 / 60);
            watcher.AfterFrame();
        }
        // Of the five frames, the first differs from the one before it and so is not at rest,
        // which leaves four at most. Asking for three allows one more frame for a change that
        // shows late.
        EXPECT_GE(tally.faults[c.fault], 3) << kFaultNames[c.fault];
    }
}

}  // namespace
}  // namespace pisti::testing
