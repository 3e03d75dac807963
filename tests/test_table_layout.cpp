// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "opponent/AlignmentManagement.h"
#include "table/DeckManager.h"
#include "table/Selectable.h"
#include "table/UpdateSprite.h"
#include "test_table_support.h"

namespace pisti::testing {
namespace {

using Slot = AlignmentManagement::FanSlot;

// Expected offsets from the hand's holder as x, y and angle, for every count from four down to
// one. The two fans share their x values and turn opposite ways: slot 0 of four cards is turned 10
// for the player and -10 for the computer, both at x -1.4.
TEST(Fans, OffsetsAndAnglesOfEveryHandSize) {
    struct Case {
        int cards, slot;
        Slot player, comp;
    } cases[] = {
        {4, 0, {-1.4f, -0.2f, 10}, {-1.4f, 0.4f, -10}},
        {4, 1, {-0.4f, 0, 5}, {-0.4f, 0.2f, -5}},
        {4, 2, {0.4f, 0, -5}, {0.4f, 0.2f, 5}},
        {4, 3, {1.4f, -0.2f, -10}, {1.4f, 0.4f, 10}},
        {3, 0, {-1.2f, -0.2f, 8}, {-1.2f, 0.4f, -8}},
        {3, 1, {0, 0, 0}, {0, 0.3f, 0}},
        {3, 2, {1.2f, -0.2f, -8}, {1.2f, 0.4f, 8}},
        {2, 0, {-0.6f, -0.2f, 5}, {-0.6f, 0.3f, -5}},
        {2, 1, {0.6f, 0, -5}, {0.6f, 0.4f, 5}},
        {1, 0, {0, 0, 0}, {0, 0.2f, 0}},
    };
    for (const auto& c : cases) {
        const Slot p = AlignmentManagement::PlayerSlot(c.cards, c.slot);
        const Slot k = AlignmentManagement::CompSlot(c.cards, c.slot);
        EXPECT_FLOAT_EQ(p.x, c.player.x) << c.cards << "/" << c.slot;
        EXPECT_FLOAT_EQ(p.y, c.player.y) << c.cards << "/" << c.slot;
        EXPECT_FLOAT_EQ(p.angle, c.player.angle) << c.cards << "/" << c.slot;
        EXPECT_FLOAT_EQ(k.x, c.comp.x) << c.cards << "/" << c.slot;
        EXPECT_FLOAT_EQ(k.y, c.comp.y) << c.cards << "/" << c.slot;
        EXPECT_FLOAT_EQ(k.angle, c.comp.angle) << c.cards << "/" << c.slot;
    }
}

// The style name is not always the folder name: "Modern" reads from NewStyle. A style with no
// known folder gives an empty path instead of falling back to another style.
TEST(CardFace, PictureByStyle) {
    EXPECT_EQ(UpdateSprite::FacePicture("Classic", "D09"), "Images/Cards/Classic/D09");
    EXPECT_EQ(UpdateSprite::FacePicture("Modern", "S13"), "Images/Cards/NewStyle/S13");
    EXPECT_EQ(UpdateSprite::FacePicture("Retro", "S13"), "");
}

class LayoutTest : public TableTest {
  protected:
    // The name must belong to an object on the loaded screen, because the result of Find is used
    // at once.
    Vec3 Anchor(const std::string& name) { return Find(name)->WorldPosition(); }
    // Compares world coordinates, so it holds whatever the card's parent is. The slot's offset is
    // added to the anchor's position, but its angle is taken as the card's whole world rotation.
    // Depth is not compared.
    void ExpectAt(ObjRef card, Vec3 anchor, Slot slot) {
        const Vec3 p = card->WorldPosition();
        EXPECT_NEAR(p.x, anchor.x + slot.x, 1e-3) << card->Name();
        EXPECT_NEAR(p.y, anchor.y + slot.y, 1e-3) << card->Name();
        EXPECT_NEAR(card->WorldRotation().z, slot.angle, 1e-3) << card->Name();
    }
    bool FaceUp(ObjRef card) { return card->GetComponent<Selectable>()->faceUp; }
};

TEST_F(LayoutTest, FirstLayoutFansBothHandsAndTurnsUpTheFourthMiddleCard) {
    MakeGame(3);
    LoadGame();
    // The hands are read before any time passes, so each index is the slot a card was dealt to,
    // and the checks after the layout can tell whether it arrived in that very slot.
    auto* align = app_->FindComponent<AlignmentManagement>();
    const auto player = align->CardsInSlotOrder("Player");
    const auto comp = align->CardsInSlotOrder("Comp");
    // Just past the end of the layout: at 2.3 s the computer's last card is still on its way, as
    // the next test shows.
    app_->RunFor(2.45);

    ASSERT_EQ(player.size(), 4u);
    ASSERT_EQ(comp.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ExpectAt(player[i], Anchor("PlayerCardHolder"), AlignmentManagement::PlayerSlot(4, i));
        ExpectAt(comp[i], Anchor("CompCardHolder"), AlignmentManagement::CompSlot(4, i));
        EXPECT_TRUE(FaceUp(player[i]));
        EXPECT_FALSE(FaceUp(comp[i]));
        EXPECT_EQ(comp[i]->picture->path, "Images/Cards/BackOfCards/BlueBackOfCard");
        EXPECT_EQ(player[i]->picture->path, "Images/Cards/Classic/" + player[i]->Name());
    }
    const auto& laid = Table().fourCardNames;
    ASSERT_EQ(laid.size(), 4u);
    const Vec3 mid = Anchor("MidContainer");
    for (int i = 0; i < 4; ++i) {
        ObjRef card = Find(laid[i]);
        // Only the last of the four lies face up, and its name is also the one expected in
        // lastThrownCard below.
        EXPECT_EQ(FaceUp(card), i == 3) << laid[i];
        const Vec3 p = card->WorldPosition();
        EXPECT_NEAR(p.x - mid.x, p.y - mid.y, 1e-3);  // one offset for both axes
        // The extra 1e-4 absorbs float rounding when a random offset falls right at the edge of
        // its range; the same goes for the angle below.
        EXPECT_LE(std::fabs(p.x - mid.x), 0.2f + 1e-4f);
        EXPECT_LE(std::fabs(card->WorldRotation().z), 15.0f + 1e-4f);
    }
    EXPECT_EQ(Table().lastThrownCard, laid[3]);
    // Only the visible card counts so far. The three hidden cards must not add to the points, or
    // the number on screen would give away what they are.
    const int points = DeckManager::CardPoints(laid[3]);
    EXPECT_EQ(Table().pointsInTheMiddle, points);
    EXPECT_EQ(Text("PointInTheMiddle"), std::to_string(points));
    // Twelve cards have left a deck of 52: four for each hand and four for the middle, so 52 - 12
    // = 40.
    EXPECT_EQ(Text("DeckParent"), "40");
    // Each player has an On and an Off picture that swap: the human's turn lights One and leaves
    // Two dark.
    EXPECT_NEAR(Find("PlayerOneOn")->Alpha(), 1, 1e-3);
    EXPECT_NEAR(Find("PlayerOneOff")->Alpha(), 0, 1e-3);
    EXPECT_NEAR(Find("PlayerTwoOn")->Alpha(), 0, 1e-3);
    EXPECT_NEAR(Find("PlayerTwoOff")->Alpha(), 1, 1e-3);
}

TEST_F(LayoutTest, TwelveMovesOneAfterAnother) {
    MakeGame(3);
    LoadGame();
    auto* align = app_->FindComponent<AlignmentManagement>();
    const auto comp = align->CardsInSlotOrder("Comp");
    // The computer's fourth card is the one whose move ends last, so its start is kept to tell
    // "has set off" from "has arrived".
    const Vec3 start = comp[3]->WorldPosition();
    app_->RunFor(2.3);  // the last move has not finished yet
    EXPECT_GT(std::fabs(comp[3]->WorldPosition().x - start.x), 0.0f);
    // 1.4 is the x offset of slot 3 in a four-card fan. Together with the check above, this places
    // the card strictly between its start and its goal at 2.3 s.
    EXPECT_GT(std::fabs(comp[3]->WorldPosition().x - (Anchor("CompCardHolder").x + 1.4f)), 1e-3);
    app_->RunFor(0.15);
    ExpectAt(comp[3], Anchor("CompCardHolder"), AlignmentManagement::CompSlot(4, 3));
}

TEST_F(LayoutTest, HandsCloseUpAfterACardLeavesAndStayWithFourOrNone) {
    MakeGame(5);
    LoadGame();
    app_->RunFor(2.5);
    auto* align = app_->FindComponent<AlignmentManagement>();
    auto player = align->CardsInSlotOrder("Player");
    auto comp = align->CardsInSlotOrder("Comp");

    // Four cards: nothing moves.
    const Vec3 before = player[0]->WorldPosition();
    align->AlignCardsPlayer();
    app_->RunFor(0.3);
    // Compared exactly, without a tolerance: with four cards in hand the call must not start even
    // a tiny move.
    EXPECT_EQ(player[0]->WorldPosition(), before);

    // The second card of each hand is thrown: the others keep their order in a 3-card fan.
    player[1]->SetTag("MiddleBoard");
    // A card belongs to a hand by its tag alone. Changing the tag is enough to take it out of the
    // fan, though it has not moved or changed parent here.
    comp[1]->SetTag("MiddleBoard");
    align->AlignCardsPlayer();
    align->AlignCardsComp();
    // A single frame separates the two ways of turning. Going from four cards to three, the first
    // computer card goes from -10 to -8 at once, while the player's has only begun its way from 10
    // to 8.
    app_->Step(1.0 / 60);
    EXPECT_NEAR(comp[0]->WorldRotation().z, -8, 1e-3);  // the computer's cards turn at once
    EXPECT_GT(player[0]->WorldRotation().z, 8 + 1e-3);  // the human's over 0.2 s
    app_->RunFor(0.25);
    // The list index is the new slot. For example, player[2] goes from slot 2 of four, at x 0.4,
    // to slot 1 of three, at x 0.
    const ObjRef keptPlayer[] = {player[0], player[2], player[3]};
    const ObjRef keptComp[] = {comp[0], comp[2], comp[3]};
    for (int i = 0; i < 3; ++i) {
        ExpectAt(keptPlayer[i], Anchor("PlayerCardHolder"), AlignmentManagement::PlayerSlot(3, i));
        ExpectAt(keptComp[i], Anchor("CompCardHolder"), AlignmentManagement::CompSlot(3, i));
    }

    // Down to one: centred.
    player[0]->SetTag("MiddleBoard");
    // With cards 0, 1 and 3 retagged, only player[2] still counts as in hand, so it must take the
    // single slot at offset 0, unturned.
    player[3]->SetTag("MiddleBoard");
    align->AlignCardsPlayer();
    app_->RunFor(0.25);
    ExpectAt(player[2], Anchor("PlayerCardHolder"), AlignmentManagement::PlayerSlot(1, 0));
}

TEST_F(LayoutTest, ComputerLeadingShowsItsTurnPictures) {
    MakeGame(3);
    // Has to be set between MakeGame and LoadGame, since the turn is already decided when the load
    // returns: the next check reads playerTurn before any frame has run.
    Table().turnEndNum = 1;
    LoadGame();
    EXPECT_EQ(Table().playerTurn, 2);
    EXPECT_NEAR(Find("PlayerTwoOn")->Alpha(), 0, 1e-3);  // nobody is lit before the first frame
    app_->RunFor(2.45);
    EXPECT_NEAR(Find("PlayerTwoOn")->Alpha(), 1, 1e-3);
    EXPECT_NEAR(Find("PlayerOneOn")->Alpha(), 0, 1e-3);
}

TEST_F(LayoutTest, TurnPicturesEaseTowardsTheTurnValue) {
    MakeGame(3);
    LoadGame();
    app_->RunFor(2.5);
    // 0 is neither the human's turn (1) nor the computer's (2), so every On picture must fade out
    // and every Off picture fade in.
    Table().playerTurn = 0;
    // Restarted every frame, the fades cover most of the way within their 0.4 s and settle soon
    // after.
    app_->RunFor(0.4);
    // The bound is loose because the fade has not settled at this point; the strict check comes
    // 1.1 s later.
    EXPECT_LT(Find("PlayerOneOn")->Alpha(), 0.2f);
    EXPECT_GT(Find("PlayerOneOff")->Alpha(), 0.8f);
    app_->RunFor(1.1);
    for (const char* on :
         {"PlayerOneOn", "PlayerTurnIndicator", "PlayerTwoOn", "CompTurnIndicator"})
        EXPECT_NEAR(Find(on)->Alpha(), 0, 1e-2) << on;
    for (const char* off : {"PlayerOneOff", "PlayerTwoOff"})
        EXPECT_NEAR(Find(off)->Alpha(), 1, 1e-2) << off;
    Table().playerTurn = 2;
    app_->RunFor(1.5);
    EXPECT_NEAR(Find("CompTurnIndicator")->Alpha(), 1, 1e-2);
    EXPECT_NEAR(Find("PlayerTwoOff")->Alpha(), 0, 1e-2);
    EXPECT_NEAR(Find("PlayerOneOff")->Alpha(), 1, 1e-2);
}

TEST_F(LayoutTest, ACardTurnedUpShowsItsFaceOnTheNextFrame) {
    MakeGame(3);
    LoadGame();
    app_->RunFor(0.1);
    // Index 0 is one of the three middle cards that stay face down, so nothing but the line below
    // turns it up.
    ObjRef card = Find(Table().fourCardNames[0]);
    EXPECT_EQ(card->picture->path, "Images/Cards/BackOfCards/BlueBackOfCard");
    // Sets only the flag. The picture path is expected to follow during the next frame.
    card->GetComponent<Selectable>()->faceUp = true;
    app_->Step(1.0 / 60);
    EXPECT_EQ(card->picture->path, "Images/Cards/Classic/" + card->Name());
}

TEST_F(LayoutTest, AStyleWithoutFacesShowsNoFace) {
    MakeGame(3);
    // Must come after MakeGame, which writes "Classic" to the same store, and before the screen
    // loads.
    UserPrefsContoller::SetCardStyle(app_->Store(), "Retro");
    LoadGame();
    app_->RunFor(0.1);
    // A card of the human's hand, because that hand shows faces; a computer's card would show its
    // back whatever the style.
    ObjRef card = app_->FindWithTag("Player").front();
    EXPECT_EQ(card->picture->path, "");
}

}  // namespace
}  // namespace pisti::testing
