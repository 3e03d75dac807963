// SPDX-License-Identifier: GPL-3.0-or-later
// The player's hand under the pointer and the keys: while hands are dealt, the cards of other
// seats and of the deck fly over the player's, and a press on the player's card must still
// reach it; a card thrown by key puts the focus ring away.
#include <gtest/gtest.h>

#include "platform/KeyboardFocus.h"
#include "table/TableKind.h"
#include "test_play_support.h"

namespace pisti::testing {
namespace {

TEST(DealTaps, OnlyThePlayersOwnCardsCatchAPressOnTheHand) {
    for (const char* players : {"2", "3", "2v2"}) {
        SCOPED_TRACE(players);
        auto app = MakeGameApp(5, true);
        TableKind::StorePlayers(app->Store(), players);
        ASSERT_TRUE(LoadGame(*app));
        int pressed = 0, atTheDeck = 0;
        // The first deal and the hands dealt after it.
        for (int frame = 0; frame < 60 * 30; ++frame) {
            app->Step(1.0 / 30);
            for (ObjRef card : app->FindWithTag("Player")) {
                const Vec3 p = card->WorldPosition();
                ObjRef hit = app->HitTest({p.x, p.y});
                ++pressed;
                if (p.y > -1) ++atTheDeck;  // on its way from the deck
                ASSERT_TRUE(!hit || hit->Tag() == "Player" || !hit->GetComponent<Cards>())
                    << card->Name() << " at " << p.x << "," << p.y << " frame " << frame
                    << ": the press reaches " << hit->Name() << " (" << hit->Tag() << ")";
            }
        }
        EXPECT_GT(atTheDeck, 0) << "some presses land on cards still in flight";
        EXPECT_GT(pressed, 0);
    }
}

TEST(HandKeys, AThrowByKeyPutsTheFocusRingAway) {
    auto app = MakeGameApp(5, false);
    ASSERT_TRUE(LoadGame(*app));
    app->RunFor(3);
    for (int i = 0; i < 600 && pisti::Run(*app).table.playerTurn != 1; ++i) app->Step(1.0 / 60);
    ASSERT_EQ(pisti::Run(*app).table.playerTurn, 1);
    app->QueueKey("Tab");
    app->Step(1.0 / 60);
    ASSERT_TRUE(app->Focus().RingVisible());
    ASSERT_TRUE(app->Focus().Current());
    // Out of turn the card only shakes, and that is play too; in turn it is thrown.
    for (bool inTurn : {true, false}) {
        SCOPED_TRACE(inTurn ? "in turn" : "out of turn");
        const std::size_t hand = app->FindWithTag("Player").size();
        app->QueueKey("1");
        app->Step(1.0 / 60);
        EXPECT_FALSE(app->Focus().RingVisible());
        EXPECT_EQ(app->FindWithTag("Player").size(), inTurn ? hand - 1 : hand);
        // The next navigation key brings the ring back.
        app->QueueKey("Tab");
        app->Step(1.0 / 60);
        EXPECT_TRUE(app->Focus().RingVisible());
    }
    // A key with no card under it leaves the ring where it is.
    app->QueueKey("4");
    app->Step(1.0 / 60);
    EXPECT_TRUE(app->Focus().RingVisible());
}

}  // namespace
}  // namespace pisti::testing
