// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/App.h"

namespace pisti {

// The top bar's balance counting up to what a gift paid, while a handful of coins fly from
// where it was paid into the balance. Whoever pays writes the stored balance at once; this
// only shows the way there, on a label of its own laid over the stored-value one, once
// nothing covers the balance any more (the paying popup, the advertisement, queued popups).
class BalanceCountUp : public Component {
  public:
    ObjRef balanceText;  // the label showing the stored balance
    ObjRef coinIcon;     // where the coins fly to

    static constexpr double kCountSeconds = 0.8;
    static constexpr int kBurstCoins = 8;

    // Called by whatever pays a gift, after the store holds it: `from` is what it was paid
    // from (its popup's amount or button), empty when there is nothing to point at.
    // A gift paid where no balance shows names what stands for it on the page that will count
    // it up (`fromName`, found there by name; the page's middle when absent).
    static void Paid(App& app, int amount, ObjRef from = {}, std::string fromName = {});

    void OnLoadLate() override;
    void OnFrame() override;

    // The amount the top bar shows now: the stored balance less what is still to count.
    long long Shown() const;
    // Gifts waiting to be counted or being counted.
    bool Busy() const;
    // The coins in flight.
    int CoinsFlying() const { return flying_; }

  private:
    bool Held();
    void NoteWhereGiftsStand();
    void Release();
    void Burst(Vec3 from);
    void ShowCount();
    long long StillToCount() const;
    Routine CountIE();

    ObjRef countText_;
    long long counting_ = 0;  // what the running count started short of
    double countStart_ = 0;
    bool running_ = false;
    float balanceAlpha_ = 1;
    Vec3 iconRest_{1, 1, 1};
    int flying_ = 0;
};

}  // namespace pisti
