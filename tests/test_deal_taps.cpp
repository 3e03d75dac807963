// SPDX-License-Identifier: GPL-3.0-or-later
// While hands are dealt, the cards of other seats and of the deck fly over the player's; a
// press on the player's card must still reach the player's card, never one of theirs.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pisti::testing
