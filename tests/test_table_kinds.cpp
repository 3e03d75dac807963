// SPDX-License-Identifier: GPL-3.0-or-later
// Tables other than the classic one: the choices and their labels, then whole matches at every
// table kind checked by a referee that only watches which cards fly into which seat's pile,
// and, whenever the human may throw and the table has come to rest, where every seat's cards
// lie.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "profile/MatchStatistics.h"
#include "table/SeatTableManager.h"
#include "table/TableKind.h"
#include "test_play_support.h"

namespace pisti::testing {
namespace {

// Works out the score of each match twice, once by the game and once from the cards alone, and
// compares the two. PlaySeatMatches steps the app and calls SeatReferee after each step; the
// referee groups new cards in the piles into takes and the takes into deals. When the match is
// over, CountDeal turns each deal into points per side, and the sums must match the plates, the
// pisti counts and the rule for ending. During play CheckRestingTable compares the cards on screen
// with the hands in the table state. The choice of table, its labels and its stored values are
// tested first, without playing.
TEST(TableKindChoice, ValuesLabelsAndCycles) {
    struct Case {
        const char* players;
        int target;
        bool valid;
        int seats, sides;
        const char* labelEng;
        const char* labelTr;
    };
    // An empty value means two seats, and two seats to 51 carry no label. The match is
    // case-sensitive, so "2V2" is refused while "2v2" gives four seats on two sides. The bytes
    // \xC2\xB7 are the middle dot in UTF-8.
    const Case cases[] = {
        {"", 51, true, 2, 2, "", ""},
        {"2", 51, true, 2, 2, "", ""},
        {"2", 101, true, 2, 2, "1 v 1 \xC2\xB7 101", "1 v 1 \xC2\xB7 101"},
        {"3", 51, true, 3, 3, "3 Players \xC2\xB7 51", "3 Oyuncu \xC2\xB7 51"},
        {"4", 151, true, 4, 4, "4 Players \xC2\xB7 151", "4 Oyuncu \xC2\xB7 151"},
        {"2v2", 101, true, 4, 2, "2 v 2 \xC2\xB7 101", "2 v 2 \xC2\xB7 101"},
        {"5", 51, false, 0, 0, "", ""},
        {"2V2", 51, false, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        auto kind = TableKind::FromPlayersValue(c.players);
        ASSERT_EQ(kind.has_value(), c.valid);
        if (!kind) continue;
        // The players value does not hold the target, so it is set separately before the label is
        // read.
        kind->target = c.target;
        EXPECT_EQ(kind->seats, c.seats);
        EXPECT_EQ(kind->Sides(), c.sides);
        EXPECT_EQ(kind->Label(false), c.labelEng);
        EXPECT_EQ(kind->Label(true), c.labelTr);
        EXPECT_EQ(kind->JackDraw(), c.seats == 2);
    }
    // The popup's cycles come back round, and an unknown value starts them afresh.
    EXPECT_EQ(TableKind::NextPlayers("2"), "3");
    // "2v2" is the last choice and wraps to "2". An unknown value acts like the first choice:
    // "junk" gives "3" just as "2" does, and a target of 7 gives 101.
    EXPECT_EQ(TableKind::NextPlayers("2v2"), "2");
    EXPECT_EQ(TableKind::NextPlayers("junk"), "3");
    EXPECT_EQ(TableKind::NextTarget(151), 51);
    EXPECT_EQ(TableKind::NextTarget(7), 101);
}

TEST(TableKindChoice, OnlyFriendlyMatchesUseIt) {
    auto app = MakeGameApp(1, false);
    KeyValueStore& store = app->Store();
    // Absent keys and values outside the choices read as the classic table.
    EXPECT_TRUE(TableKind::Chosen(store).Classic());
    // The raw setters put in values the choices do not offer, and reading must turn both back to
    // the classic table.
    store.SetString(TableKind::kTablePlayers, "7");
    store.SetInt(TableKind::kTargetScore, 77);
    EXPECT_TRUE(TableKind::Chosen(store).Classic());
    TableKind::StorePlayers(store, "2v2");
    TableKind::StoreTarget(store, 151);
    store.SetInt(TableKind::kFairDeal, 1);
    // The same stored choice is read with the flag off and on, so only the flag can make the
    // difference.
    EXPECT_TRUE(TableKind::ForMatch(store, false).teams);
    EXPECT_TRUE(TableKind::ForMatch(store, true).Classic()) << "the daily challenge";
    // The game type alone must also bring back the classic table, although the stored choice has
    // not changed.
    UserPrefsContoller::SetGameType(store, "Tournament");
    EXPECT_TRUE(TableKind::ForMatch(store, false).Classic()) << "a tournament match";
}

// The cards that reached one seat's pile within one Observe call. lastPile marks cards left in the
// middle at the end of a deal, which can never form a pisti.
struct Take {
    int seat = -1;
    std::vector<std::string> codes;
    bool lastPile = false;
};

// Watches one match at a seat table frame by frame.
class SeatReferee {
  public:
    // Maps the name of a pile to its seat. The left pile belongs to the last seat, so it is seat 2
    // at a table of three and seat 3 at a table of four, where the top pile takes seat 2.
    SeatReferee(App& app, SeatTableManager& seats) : app_(app), seats_(seats) {
        const int n = seats.Kind().seats;
        piles_["CardsGotByPlayer"] = 0;
        if (n == 2) piles_["CardsGotByComp"] = 1;
        if (n >= 3) piles_["CardsGotByRight"] = 1, piles_["CardsGotByLeft"] = n - 1;
        if (n == 4) piles_["CardsGotByTop"] = 2;
    }

    // Has to be called after every step. Two captures by the same seat seen in one call would
    // merge into one take and could hide a pisti.
    void Observe() {
        std::map<int, Take> takes;
        for (ObjRef card : app_.GetWorld().FindWithTag("Gotten")) {
            // Card names repeat in every deal, so a card is known by its object id. The generation
            // is part of the key because an index may be used again for a new object.
            const auto key = (std::uint64_t(card.Id().index) << 32) | card.Id().generation;
            // A card counts only the first time it is seen, so cards resting in a pile are not
            // added again.
            if (!seen_.insert(key).second) continue;
            const std::string pile = card->Parent() ? card->Parent()->Name() : "";
            const auto at = piles_.find(pile);
            // Also reached when the card has no parent, since the pile name is then empty.
            if (at == piles_.end()) {
                ADD_FAILURE() << card->Name() << " flew to '" << pile << "'";
                continue;
            }
            takes[at->second].seat = at->second;
            takes[at->second].codes.push_back(card->Name());
        }
        ObjRef deck = app_.Find("Deck");
        const int deckNow = deck ? deck->ChildCount() : 0;
        // A new deal shows as a deck that fills up again after being empty. started_ is updated
        // only below, so the first filling of the match is not mistaken for one.
        const bool newDeal = deckNow > 0 && deckBefore_ == 0 && started_;
        // True for one call only, the first that finds the match finished. Without over_ each
        // later call would add another empty deal.
        const bool over = seats_.Finished() && !over_;
        started_ = started_ || deckNow > 0;
        deckBefore_ = deckNow;
        for (auto& [seat, take] : takes) {
            // The cards left in the middle fly once the deal is closed.
            take.lastPile = seats_.Table().dealClosed;
            deal_.push_back(take);
        }
        // The takes of this frame were added above, so they still belong to the deal that is being
        // closed. The last deal has no new deck after it and is closed by the end of the match.
        if (newDeal || over) {
            deals_.push_back(std::move(deal_));
            // A moved-from vector has no promised content, so it is cleared before the next deal
            // uses it.
            deal_.clear();
        }
        over_ = over_ || over;
    }

    bool Over() const { return over_; }
    const std::vector<std::vector<Take>>& Deals() const { return deals_; }

  private:
    App& app_;
    SeatTableManager& seats_;
    std::map<std::string, int> piles_;
    std::set<std::uint64_t> seen_;
    std::vector<Take> deal_;
    std::vector<std::vector<Take>> deals_;
    int deckBefore_ = 0;
    bool started_ = false, over_ = false;
};

// What each side made in a deal, counted from the cards alone.
std::array<int, 4> CountDeal(const std::vector<Take>& deal, const rules::Rules& rules,
                             std::array<int, 4>& pistis) {
    // gain is the result for this deal, and counted holds the cards per side for the majority
    // bonus. pistis belongs to the caller and is added to, so it runs on over all deals of a
    // match.
    std::array<int, 4> gain{}, counted{};
    std::set<std::string> codes;
    for (const Take& take : deal) {
        const int side = rules.SideOf(take.seat);
        codes.insert(take.codes.begin(), take.codes.end());
        // Under majorityBeforeLastPile the cards left at the end do not count towards the
        // majority. Their points are still added below.
        if (!take.lastPile || !rules.majorityBeforeLastPile)
            counted[static_cast<std::size_t>(side)] += static_cast<int>(take.codes.size());
        // A take of exactly two cards of equal value is a pisti. Suits play no part.
        const bool pisti =
            !take.lastPile && take.codes.size() == 2 &&
            DeckManager::CardValue(take.codes[0]) == DeckManager::CardValue(take.codes[1]);
        if (pisti) {
            ++pistis[static_cast<std::size_t>(side)];
            // The bonus replaces the points of the cards. C01 with D01 earns 10, not 12, and two
            // jacks earn 20.
            gain[static_cast<std::size_t>(side)] +=
                DeckManager::CardValue(take.codes[0]) == "10" ? 20 : 10;
        } else {
            for (const auto& c : take.codes)
                gain[static_cast<std::size_t>(side)] += DeckManager::CardPoints(c);
        }
    }
    // The set removes duplicates, so this fails when a card was missed or when takes were put in
    // the wrong deal.
    EXPECT_EQ(codes.size(), 52u) << "every card of the deal taken once";
    const int most = *std::max_element(counted.begin(), counted.begin() + rules.SideCount());
    // Counts how many sides share the highest number. At 26 to 26 it is 2, and the 3 points then
    // go to both sides if tieSharesBonus is set, or to neither.
    const int atMost =
        static_cast<int>(std::count(counted.begin(), counted.begin() + rules.SideCount(), most));
    for (int side = 0; side < rules.SideCount(); ++side)
        if (counted[static_cast<std::size_t>(side)] == most &&
            (atMost == 1 || rules.tieSharesBonus))
            gain[static_cast<std::size_t>(side)] += 3;
    return gain;
}

// A missing label gives -1, which no total can equal, so it fails the comparison instead of
// passing as a score of 0.
int PlateScore(const SeatTableManager& seats, int seat) {
    const ObjRef& label = seats.SeatAt(seat).score;
    return label && label->text ? std::atoi(label->text->text.c_str()) : -1;
}

// Where a card's picture reaches, axis-aligned, in world units.
struct Box {
    float left, right, bottom, top;
    // The comparisons are strict, so boxes that merely touch do not meet.
    bool Meets(const Box& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};
Box BoxOf(const ObjRef& o, float width, float height) {
    const Vec3 p = o->WorldPosition(), s = o->WorldScale();
    // The angle comes in degrees. The box is the smallest upright one around the turned picture: a
    // card of 1.2 by 1.68 turned by 90 degrees reaches 0.84 to each side and 0.6 up and down.
    const float a = o->WorldRotation().z * 3.14159265f / 180;
    const float w = width * std::fabs(s.x), h = height * std::fabs(s.y);
    const float hx = (std::fabs(std::cos(a)) * w + std::fabs(std::sin(a)) * h) / 2;
    const float hy = (std::fabs(std::sin(a)) * w + std::fabs(std::cos(a)) * h) / 2;
    return {p.x - hx, p.x + hx, p.y - hy, p.y + hy};
}
// The size of a card at scale 1; BoxOf applies the object's own scale.
constexpr float kCardW = 1.2f, kCardH = 1.68f;
constexpr float kHalfWidth = 5.625f / 2;

// When the human may throw and nothing has moved for a frame: every hand at its fan, each card
// at its seat's size, computer hands face down, no hand card over a plate, a pile or the middle.
void CheckRestingTable(App& app, const SeatTableManager& seats, int& faults, long& checked) {
    // Counts the calls, so that the caller can tell whether the check ran at all.
    ++checked;
    const int n = seats.Kind().seats;
    std::vector<Box> keepOut;
    for (int seat = 0; seat < n; ++seat) {
        const auto& s = seats.SeatAt(seat);
        // Four background names are tried on each plate, and those found are used.
        if (s.plate)
            for (const char* bg :
                 {"PlayerDataContainerBg", "CompDataContainerBg", "SeatRightBg", "SeatLeftBg"})
                if (ObjRef o = s.plate->FindPath(bg)) {
                    const Box plate = BoxOf(o, 2.8f, 1.0f);
                    keepOut.push_back(plate);
                    // The counter goes up for every plate out of view, but only while it is below
                    // eight is a message printed, which keeps a broken layout from flooding the
                    // log.
                    if ((plate.left < -kHalfWidth || plate.right > kHalfWidth) && faults++ < 8)
                        ADD_FAILURE() << s.tag << "'s plate reaches out of view";
                }
        if (s.pile) keepOut.push_back(BoxOf(s.pile, kCardW, kCardH));
    }
    if (ObjRef deck = app.Find("DeckPlaceHolder")) keepOut.push_back(BoxOf(deck, kCardW, kCardH));
    if (ObjRef mid = app.Find("MidContainer")) {
        const Vec3 m = mid->WorldPosition();
        // The middle is treated as one upright card at scale 1, half of 1.2 by 1.68 to each side.
        keepOut.push_back({m.x - 0.6f, m.x + 0.6f, m.y - 0.84f, m.y + 0.84f});
    }
    for (int seat = 0; seat < n; ++seat) {
        const auto& s = seats.SeatAt(seat);
        std::vector<ObjRef> hand = app.FindWithTag(s.tag);
        const auto& cards = seats.Table().hands[static_cast<std::size_t>(seat)];
        // Without equal counts the slots cannot be compared, so the seat is skipped after the
        // fault is noted.
        if (hand.size() != cards.size()) {
            ++faults;
            ADD_FAILURE() << s.tag << " shows " << hand.size() << " cards, holds " << cards.size();
            continue;
        }
        const int count = static_cast<int>(cards.size());
        for (int i = 0; i < count; ++i) {
            ObjRef card;
            // Objects are matched to slots by code, because the order in which the tag search
            // returns them need not be the order of the hand.
            for (const ObjRef& h : hand)
                if (h->Name() == rules::CodeOf(cards[static_cast<std::size_t>(i)])) card = h;
            if (!card) continue;
            // The place of a card depends on the size of the hand as well as on its slot, so both
            // are passed.
            const auto rest = seats.RestOf(seat, count, i);
            const Vec3 p = card->WorldPosition();
            const auto* face = card->GetComponent<Selectable>();
            // Position and scale may be off by a thousandth. Only seat 0, the human, may have its
            // cards face up.
            const bool ok = std::fabs(p.x - rest.position.x) < 1e-3f &&
                            std::fabs(p.y - rest.position.y) < 1e-3f &&
                            std::fabs(card->WorldScale().x - s.cardScale) < 1e-3f && face &&
                            face->faceUp == (seat == 0);
            const Box box = BoxOf(card, kCardW, kCardH);
            const bool inView = box.left >= -kHalfWidth && box.right <= kHalfWidth &&
                                box.bottom >= -5 && box.top <= 5;
            // The card being checked is not in keepOut, and neither are other hand cards, so cards
            // of a fan may overlap one another.
            const bool clear = inView && std::none_of(keepOut.begin(), keepOut.end(),
                                                      [&](const Box& b) { return b.Meets(box); });
            if ((!ok || !clear) && faults++ < 8)
                ADD_FAILURE() << s.tag << " " << card->Name() << " slot " << i + 1 << " of "
                              << count << " at (" << p.x << ", " << p.y << ")"
                              << (clear ? ""
                                        : " out of view or over a plate, a pile or the middle");
        }
    }
}

struct KindCase {
    const char* players;
    int target;
    bool fairDeal;
};

void PlaySeatMatches(const KindCase& c, int matches, std::uint64_t firstSeed) {
    int decided = 0, humanWins = 0, faults = 0;
    long resting = 0;
    // Stops after the first match with a failure, so one fault is not repeated through all the
    // seeds.
    for (int m = 0; m < matches && !::testing::Test::HasFailure(); ++m) {
        // Consecutive seeds let a failing match be played again alone. The seed also sets the
        // pause given to LoadGame, from 0 to 0.6 seconds: seed 13 gives 13 % 7 * 0.1 = 0.6.
        const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(m);
        SCOPED_TRACE(std::string(c.players) + " seed " + std::to_string(seed));
        auto app = MakeGameApp(seed, true);
        // The choice is stored before the load, since the table is set up from the store.
        TableKind::StorePlayers(app->Store(), c.players);
        TableKind::StoreTarget(app->Store(), c.target);
        app->Store().SetInt(TableKind::kFairDeal, c.fairDeal ? 1 : 0);
        // A pause drawn at random before each of the human's throws.
        ASSERT_TRUE(LoadGame(*app, static_cast<float>(seed % 7) * 0.1f));
        auto* seats = app->FindComponent<SeatTableManager>();
        ASSERT_TRUE(seats && seats->Active());
        SeatReferee referee(*app, *seats);
        std::vector<Vec3> before;
        // Four hours of game time end a match that never finishes; the assertion after the loop
        // then reports it.
        const double limit = app->Time() + 4 * 3600;
        while (!referee.Over() && app->Time() < limit) {
            app->Step(0.1);
            referee.Observe();
            std::vector<Vec3> now;
            for (int seat = 0; seat < seats->Kind().seats; ++seat)
                for (const ObjRef& card : app->FindWithTag(seats->SeatAt(seat).tag))
                    now.push_back(card->WorldPosition());
            // Two snapshots 0.1 seconds apart must have the same number of cards in exactly the
            // same places. During a deal or a throw they differ, and the layout is not checked.
            const bool still =
                now.size() == before.size() &&
                std::equal(now.begin(), now.end(), before.begin(),
                           [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y; });
            // playerTurn 1 is the human's turn.
            if (still && pisti::Run(*app).table.playerTurn == 1)
                CheckRestingTable(*app, *seats, faults, resting);
            // now is not used again in this pass, so its content is moved, not copied.
            before = std::move(now);
        }
        ASSERT_TRUE(referee.Over()) << "still playing at " << app->Time();
        const rules::Rules& rules = seats->Table().rules;
        std::array<int, 4> total{}, pistis{};
        const auto& deals = referee.Deals();
        for (std::size_t d = 0; d < deals.size(); ++d) {
            const auto gain = CountDeal(deals[d], rules, pistis);
            for (int side = 0; side < rules.SideCount(); ++side)
                total[static_cast<std::size_t>(side)] += gain[static_cast<std::size_t>(side)];
            // Only the last deal ends the match: a side at the target ahead of every other.
            EXPECT_EQ(rules::Winner(rules, total) >= 0, d + 1 == deals.size()) << "deal " << d + 1;
        }
        // At a team table both partners' plates must show the total of their side, so the total is
        // looked up by side and not by seat.
        for (int seat = 0; seat < rules.seats; ++seat)
            EXPECT_EQ(PlateScore(*seats, seat), total[static_cast<std::size_t>(rules.SideOf(seat))])
                << "seat " << seat;
        for (int side = 0; side < rules.SideCount(); ++side)
            EXPECT_EQ(seats->Table().pistis[static_cast<std::size_t>(side)],
                      pistis[static_cast<std::size_t>(side)]);
        const int winner = rules::Winner(rules, total);
        decided += winner >= 0;
        humanWins += winner == rules.SideOf(0);
        // The result popup settled the match under its table kind.
        const TableKind kind = TableKind::Chosen(app->Store());
        // Each match has a new app, so the counters must be exactly 1. A match settled twice would
        // give 2.
        EXPECT_EQ(app->Store().GetInt(MatchStatistics::TableKey(kind.PlayersValue(), "Played")), 1);
        EXPECT_EQ(app->Store().GetInt(MatchStatistics::TargetKey(c.target, "Played")), 1);
    }
    EXPECT_EQ(decided, matches);
    EXPECT_EQ(faults, 0);
    // Guards the layout check itself: if the table never counted as still, there would be no
    // faults simply because nothing was looked at.
    EXPECT_GT(resting, matches) << "the table came to rest on the human's turns";
    // The number of wins is only printed. No test depends on how well autoplay does.
    std::printf("%s to %d: %d matches, %d won by autoplay, %ld resting frames checked\n", c.players,
                c.target, matches, humanWins, resting);
}

class SeatMatches : public ::testing::TestWithParam<KindCase> {};

TEST_P(SeatMatches, PlatesAddUpTheCardsTakenAndEveryMatchEndsByTheRule) {
    // Plays seeds 1 to 200 for each kind of table.
    PlaySeatMatches(GetParam(), 200, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SeatMatches,
                         ::testing::Values(KindCase{"3", 51, false}, KindCase{"4", 51, false},
                                           KindCase{"2v2", 51, false}, KindCase{"2", 101, true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, which
                             // these values do. The kind "2v2" to 51 becomes "Seats2V2To51".
                             std::string name = info.param.players;
                             std::replace(name.begin(), name.end(), 'v', 'V');
                             return "Seats" + name + "To" + std::to_string(info.param.target);
                         });

TEST(SeatMatchesLong, FourSeatsTo151) {
    // A higher target makes for longer matches, so five are played, with seeds 500 to 504.
    PlaySeatMatches({"4", 151, false}, 5, 500);
}

}  // namespace
}  // namespace pisti::testing
