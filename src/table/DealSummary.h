// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/App.h"

namespace pisti {

// What one deal gave every side, item by item, and where the match stands after it.
struct DealFigures {
    struct Side {
        std::string name;                  // shown over the column when the names fit
        std::vector<std::string> avatars;  // its seat's avatar, or both of a partnership
        bool human = false;                // the human's own side
        int cardPoints = 0;                // card points of the piles taken in play
        int pistiPoints = 0;               // 10 a pişti, 20 a jack on a jack
        int mostCards = 0;                 // the 3 for the most cards
        int lastPile = 0;                  // card points of the cards left in the middle
        int total = 0;                     // the match score after the deal
        int DealTotal() const { return cardPoints + pistiPoints + mostCards + lastPile; }
    };
    int deal = 0;  // 1 for the match's first deal
    bool teams = false;
    std::vector<Side> sides;  // the human's side first
};

// The panel over the middle at the end of a deal, while the next deal is laid out. It goes
// at the first throw (anyone's), a tap on it, Escape or Enter, and never holds up the table:
// taps beside it reach the hand, and nothing of the table waits for it.
class DealSummary : public Component {
  public:
    ObjRef panel;  // the panel's root, inactive while hidden; its grid is made by Show

    // The settings' switch: "Deal Summary" the integer 0 is off; absent, or anything else, on.
    static constexpr const char* kDealSummary = "Deal Summary";
    static bool Enabled(KeyValueStore& store);
    static void SetEnabled(KeyValueStore& store, bool on);

    void OnLoadEarly() override;
    void OnFrame() override;
    bool OnTap() override;
    bool OnKey(std::string_view key) override;
    bool Modal() const override;  // while it is up and uncovered, Escape and Enter are its own
    void OnDrag(Vec2 worldDelta) override;

    // Shows the deal's figures, unless the player switched the summary off.
    void Show(const DealFigures& figures);
    void Hide();
    bool Shown() const;
    const DealFigures& Figures() const { return figures_; }

  private:
    void Build(const DealFigures& figures);
    int CardsInTheMiddle() const;

    DealFigures figures_;
    std::size_t builtFor_ = 0;  // sides of the grid made so far (0: none)
    bool builtTeams_ = false;
    int middleAtShow_ = 0;  // cards in the middle when it opened: one more is a throw
};

}  // namespace pisti
