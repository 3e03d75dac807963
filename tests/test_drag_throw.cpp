// SPDX-License-Identifier: GPL-3.0-or-later
// A card of the hand dragged onto the middle is thrown as a tap throws it; released elsewhere
// it flies back; out of turn it shakes. A new hand answered at once waits for the computer's
// hand to be laid out.
#include <gtest/gtest.h>

#include <cmath>

#include "test_play_support.h"

namespace pisti::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class DragThrow : public ::testing::Test {
  protected:
    void Start(std::uint64_t seed = 5) {
        app_ = MakeGameApp(seed, false);
        ASSERT_TRUE(LoadGame(*app_));
        // The first layout (2.4 s), then the human's turn.
        app_->RunFor(3);
        for (int i = 0; i < 600 && pisti::Run(*app_).table.playerTurn != 1; ++i) app_->Step(kFrame);
        ASSERT_EQ(pisti::Run(*app_).table.playerTurn, 1);
        app_->RunFor(0.5);
    }
    Vec2 At(ObjRef o) {
        const Vec3 p = o->WorldPosition();
        return {p.x, p.y};
    }
    // Press on the card, move in steps to the point, release there.
    void Drag(ObjRef card, Vec2 to) {
        const Vec2 from = At(card);
        app_->QueuePointerDown(from, PointerKind::Mouse);
        app_->Step(kFrame);
        for (int i = 1; i <= 6; ++i) {
            const float t = i / 6.0f;
            app_->QueuePointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
                                   PointerKind::Mouse);
            app_->Step(kFrame);
        }
        app_->QueuePointerUp(to, PointerKind::Mouse);
        app_->Step(kFrame);
    }
    Vec2 Middle() { return At(app_->Find("MidContainer")); }
    // A card of the hand that a press at its centre reaches (the fan overlaps them).
    ObjRef ReachableCard() {
        for (ObjRef c : app_->FindWithTag("Player"))
            if (app_->HitTest(At(c)) == c) return c;
        return {};
    }

    std::unique_ptr<App> app_;
};

TEST_F(DragThrow, ReleasedOverTheMiddleItIsThrownExactlyAsATap) {
    // The same seed, the same card: one run taps, the other drags.
    std::vector<std::string> tapped, dragged;
    for (bool drag : {false, true}) {
        Start();
        ObjRef card = ReachableCard();
        const std::string code = card->Name();
        if (drag) {
            Drag(card, Middle());
        } else {
            app_->QueueTap(At(card));
            app_->Step(kFrame);
        }
        EXPECT_EQ(card->Tag(), "MiddleBoard") << code;
        app_->RunFor(4);
        std::vector<std::string>& log = drag ? dragged : tapped;
        log.push_back(code);
        for (const char* tag : {"Player", "Comp", "MiddleBoard"})
            for (const std::string& c : Codes(app_->FindWithTag(tag))) log.push_back(c);
        log.push_back(std::to_string(pisti::Run(*app_).table.playerTurn));
    }
    EXPECT_EQ(tapped, dragged);
}

TEST_F(DragThrow, ReleasedElsewhereItFliesBackAndIsNoTap) {
    Start();
    ObjRef card = ReachableCard();
    const Vec3 before = card->WorldPosition();
    Drag(card, {before.x + 0.3f, before.y + 1.5f});  // up off the hand, short of the middle
    EXPECT_EQ(card->Tag(), "Player");
    EXPECT_EQ(pisti::Run(*app_).table.playerTurn, 1);
    app_->RunFor(0.5);
    const Vec3 after = card->WorldPosition();
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    // Dragged away and brought back to its place: no tap either, the drag decides.
    app_->QueuePointerDown(At(card), PointerKind::Mouse);
    app_->Step(kFrame);
    app_->QueuePointerMove({before.x, before.y + 0.8f}, PointerKind::Mouse);
    app_->Step(kFrame);
    app_->QueuePointerMove({before.x, before.y}, PointerKind::Mouse);
    app_->Step(kFrame);
    app_->QueuePointerUp({before.x, before.y}, PointerKind::Mouse);
    app_->Step(kFrame);
    EXPECT_EQ(card->Tag(), "Player");
    EXPECT_EQ(pisti::Run(*app_).table.playerTurn, 1);
}

TEST_F(DragThrow, OutOfTurnADragShakesAndMovesNothing) {
    Start();
    ObjRef first = ReachableCard();
    app_->QueueTap(At(first));
    app_->Step(kFrame);
    ASSERT_NE(pisti::Run(*app_).table.playerTurn, 1);
    app_->RunFor(0.45);  // the thrown card has landed; the computer thinks
    ObjRef card = ReachableCard();
    const Vec3 before = card->WorldPosition();
    app_->QueuePointerDown(At(card), PointerKind::Mouse);
    app_->Step(kFrame);
    app_->QueuePointerMove({before.x, before.y + 1.0f}, PointerKind::Mouse);
    app_->Step(kFrame);
    bool shook = false;
    for (const auto& s : app_->Look().shakes) shook = shook || s.object == card.Id();
    EXPECT_TRUE(shook);
    app_->QueuePointerUp(Middle(), PointerKind::Mouse);
    app_->Step(kFrame);
    EXPECT_EQ(card->Tag(), "Player");
    EXPECT_NEAR(card->WorldPosition().y, before.y, 1e-3);
}

}  // namespace
}  // namespace pisti::testing
