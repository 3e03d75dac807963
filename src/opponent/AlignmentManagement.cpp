// SPDX-License-Identifier: GPL-3.0-or-later
#include "opponent/AlignmentManagement.h"

#include <algorithm>
#include <cmath>

#include "game/RunState.h"
#include "opponent/ComputerPlayTurn.h"
#include "table/Cards.h"
#include "table/DeckManager.h"
#include "table/PlayerCardHolder.h"
#include "table/Selectable.h"
#include "table/TableLookup.h"

namespace pisti {

namespace {
using FanSlot = AlignmentManagement::FanSlot;

// Rows: cards in the hand (4, 3, 2, 1); columns: slots.
constexpr FanSlot kPlayerFans[4][4] = {
    {{-1.4f, -0.2f, 10}, {-0.4f, 0, 5}, {0.4f, 0, -5}, {1.4f, -0.2f, -10}},
    {{-1.2f, -0.2f, 8}, {0, 0, 0}, {1.2f, -0.2f, -8}, {}},
    {{-0.6f, -0.2f, 5}, {0.6f, 0, -5}, {}, {}},
    {{0, 0, 0}, {}, {}, {}},
};
// Same row and column order as the player's table, with the lean mirrored: the leftmost of four
// cards gets -10 here and 10 there. The empty trailing slots are fillers, which the range check in
// SlotOf keeps from being looked up.
constexpr FanSlot kCompFans[4][4] = {
    {{-1.4f, 0.4f, -10}, {-0.4f, 0.2f, -5}, {0.4f, 0.2f, 5}, {1.4f, 0.4f, 10}},
    {{-1.2f, 0.4f, -8}, {0, 0.3f, 0}, {1.2f, 0.4f, 8}, {}},
    {{-0.6f, 0.3f, -5}, {0.6f, 0.4f, 5}, {}, {}},
    {{0, 0.2f, 0}, {}, {}, {}},
};

// Any count or slot out of range gives a zero offset and angle instead of a read past the table,
// so such a card would be sent straight to the anchor.
FanSlot SlotOf(const FanSlot (&fans)[4][4], int cardsInHand, int slot) {
    if (cardsInHand < 1 || cardsInHand > 4 || slot < 0 || slot >= cardsInHand) return {};
    // Row 0 is the full hand, hence 4 - cardsInHand: slot 1 of two cards reads fans[2][1], for the
    // player {0.6, 0, -5}.
    return fans[4 - cardsInHand][slot];
}

// Tie-breaker for the slot sort. A card without a parent counts as 0; an id missing from the list
// would give the child count and sort last.
int ChildIndex(const GameObject& card) {
    ObjRef parent = card.Parent();
    if (!parent) return 0;
    const auto& ids = parent->ChildIds();
    return static_cast<int>(std::find(ids.begin(), ids.end(), card.Id()) - ids.begin());
}

// Only x and y are shifted, so the cards of a hand share the anchor's depth.
Vec3 SlotPoint(ObjRef anchor, const FanSlot& slot) {
    const Vec3 a = anchor->WorldPosition();
    return {a.x + slot.x, a.y + slot.y, a.z};
}

Vec3 SlotAngles(ObjRef anchor, float angle) {
    return {0, anchor->WorldPosition().y, angle};
}
}  // namespace

FanSlot AlignmentManagement::PlayerSlot(int cardsInHand, int slot) {
    return SlotOf(kPlayerFans, cardsInHand, slot);
}

FanSlot AlignmentManagement::CompSlot(int cardsInHand, int slot) {
    return SlotOf(kCompFans, cardsInHand, slot);
}

std::vector<ObjRef> AlignmentManagement::CardsInSlotOrder(const std::string& tag) const {
    std::vector<ObjRef> cards = GetApp().FindWithTag(tag);
    // A card in mid-flight has a world x somewhere between two slots, so the target x stored by
    // TakeOver decides. The live position counts only while no slot x is set.
    auto slotX = [](const ObjRef& card) {
        const auto* c = card->GetComponent<Cards>();
        return c && c->handSlotX ? *c->handSlotX : card->WorldPosition().x;
    };
    std::stable_sort(cards.begin(), cards.end(), [&](const ObjRef& l, const ObjRef& r) {
        const float lx = slotX(l), rx = slotX(r);
        // Places closer than 0.001 count as equal, so rounding noise in a float doesn't settle the
        // order: 1.2 and 1.2004 fall through to the child index.
        if (std::fabs(lx - rx) > 1e-3f) return lx < rx;
        return ChildIndex(*l) < ChildIndex(*r);
    });
    return cards;
}

std::function<bool()> AlignmentManagement::TakeOver(ObjRef card, const std::string& tag,
                                                    float slotX) {
    auto* c = card ? card->GetComponent<Cards>() : nullptr;
    // Without a Cards component there is nowhere to count layouts, so the tag alone decides; a
    // null card gives an answer that never holds.
    if (!c) return [card, tag] { return card && card->Tag() == tag; };
    c->handSlotX = slotX;
    // The lambda keeps its own number. If layout 3 is still moving the card when layout 4 takes it
    // over, the older tweens compare 4 with 3 and no longer hold.
    const int layout = ++c->handLayouts;
    return [card, tag, layout] {
        if (!card || card->Tag() != tag) return false;
        const auto* now = card->GetComponent<Cards>();
        return now && now->handLayouts == layout;
    };
}

std::function<bool()> AlignmentManagement::WhileFirstFour(ObjRef card) {
    return [card] { return card && card->Tag() == "First4"; };
}

std::vector<ObjRef> AlignmentManagement::FirstFourInLaidOrder() const {
    const auto& names = Run(*this).table.fourCardNames;
    std::vector<ObjRef> cards = GetApp().FindWithTag("First4");
    // A name that isn't in the list gets the list's size as its index and so sorts behind the
    // known ones.
    auto laidIndex = [&](const ObjRef& card) {
        return static_cast<int>(std::find(names.begin(), names.end(), card->Name()) -
                                names.begin());
    };
    std::stable_sort(cards.begin(), cards.end(),
                     [&](const ObjRef& l, const ObjRef& r) { return laidIndex(l) < laidIndex(r); });
    return cards;
}

// Builds a single sequence, middle cards first, then the player's hand, then the computer's. The
// table state below changes during this call, while the cards move only after Play at the end, so
// points and last thrown card are already set when the first tween starts.
void AlignmentManagement::AlignCardsFirst() {
    App& app = GetApp();
    auto& table = Run(*this).table;
    const std::vector<ObjRef> comp = CardsInSlotOrder("Comp");
    const std::vector<ObjRef> player = CardsInSlotOrder("Player");
    const std::vector<ObjRef> middle = FirstFourInLaidOrder();
    ObjRef points = FindOnTable(app, "PointInTheMiddle");
    auto* holder = app.FindComponent<PlayerCardHolder>();
    ObjRef playerAnchor = holder ? holder->Self() : ObjRef{};
    ObjRef midAnchor = FindOnTable(app, "MidContainer");
    ObjRef compAnchor = FindOnTable(app, "CompCardHolder");
    Sequence s;

    auto* deck = app.FindComponent<DeckManager>();
    if (deck) {
        deck->TurnPicker();
        deck->CardCountDown(12);
        deck->CardThrowingSound(12);
    }

    float offsets[4], angles[4];
    for (float& o : offsets) o = app.GetRandom().Range(-0.2f, 0.2f);
    for (float& a : angles) a = app.GetRandom().Range(-15.0f, 15.0f);

    if (midAnchor) {
        // Each group is capped at four, the length of the random arrays and of the fan rows.
        for (std::size_t i = 0; i < middle.size() && i < 4; ++i) {
            const Vec3 m = midAnchor->WorldPosition();
            const auto holds = WhileFirstFour(middle[i]);
            // A zero duration snaps the card to its angle just before its own move begins.
            s.Append(RotateTo(middle[i], SlotAngles(midAnchor, angles[i]), 0).While(holds));
            s.Append(
                MoveTo(middle[i], {m.x + offsets[i], m.y + offsets[i], m.z}, 0.2f).While(holds));
        }
    }
    // With fewer than four cards nothing is turned up or counted. Otherwise the last one laid
    // becomes the top of the pile: its name goes into lastThrownCard, which the computer later
    // reads as the card to match.
    if (middle.size() >= 4) {
        ObjRef up = middle[3];
        if (auto* selectable = up->GetComponent<Selectable>()) selectable->faceUp = true;
        const int cardPoints = DeckManager::CardPoints(up->Name());
        if (cardPoints > 0) {
            table.pointsInTheMiddle += cardPoints;
            SetLabel(points, std::to_string(table.pointsInTheMiddle));
        }
        table.lastThrownCard = up->Name();
    }

    auto appendHand = [&](const std::vector<ObjRef>& cards, ObjRef anchor, bool isPlayer) {
        if (!anchor) return;
        for (std::size_t i = 0; i < cards.size() && i < 4; ++i) {
            // The four-card row is used whatever the hand's size, so a shorter hand fills the
            // slots from the left.
            const FanSlot slot =
                isPlayer ? PlayerSlot(4, static_cast<int>(i)) : CompSlot(4, static_cast<int>(i));
            const Vec3 point = SlotPoint(anchor, slot);
            const auto holds = TakeOver(cards[i], isPlayer ? "Player" : "Comp", point.x);
            s.Append(RotateTo(cards[i], SlotAngles(anchor, slot.angle), 0).While(holds));
            Tween move = MoveTo(cards[i], point, 0.2f).While(holds);
            // The computer's opening turn hangs on the arrival of its fourth card, so it can't
            // throw from a half-laid hand. playerTurn is tested now, while the sequence is being
            // built, not when the card lands.
            if (!isPlayer && i == 3 && table.playerTurn == 2)
                move.OnComplete([this] {
                    if (auto* computer = GetApp().FindComponent<ComputerPlayTurn>())
                        computer->FirstComputerTurn();
                });
            s.Append(std::move(move));
        }
    };
    appendHand(player, playerAnchor, true);
    appendHand(comp, compAnchor, false);
    app.Tweens().Play(std::move(s));
}

void AlignmentManagement::AlignHand(const std::string& tag, ObjRef anchor, bool player,
                                    float rotationDuration) {
    if (!anchor) return;
    const std::vector<ObjRef> cards = CardsInSlotOrder(tag);
    const int count = static_cast<int>(cards.size());
    // Only hands of one to three cards are closed up; a hand of four keeps the places
    // AlignCardsFirst gave it.
    if (count < 1 || count > 3) return;
    for (int i = 0; i < count; ++i) {
        const FanSlot slot = player ? PlayerSlot(count, i) : CompSlot(count, i);
        const Vec3 point = SlotPoint(anchor, slot);
        const auto holds = TakeOver(cards[i], tag, point.x);
        // Played separately rather than appended to a sequence, so the whole hand closes up at
        // once.
        GetApp().Tweens().Play(
            RotateTo(cards[i], SlotAngles(anchor, slot.angle), rotationDuration).While(holds));
        GetApp().Tweens().Play(MoveTo(cards[i], point, 0.2f).While(holds));
    }
}

void AlignmentManagement::AlignCardsPlayer() {
    auto* holder = GetApp().FindComponent<PlayerCardHolder>();
    // Without a holder the anchor is null and AlignHand leaves the cards where they are.
    AlignHand("Player", holder ? holder->Self() : ObjRef{}, true, 0.2f);
}

void AlignmentManagement::AlignCardsComp() {
    AlignHand("Comp", FindOnTable(GetApp(), "CompCardHolder"), false, 0);
}

}  // namespace pisti
