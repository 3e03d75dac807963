// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament/CoinsManager.h"

#include <array>

#include "game/RunState.h"
#include "profile/BalanceCountUp.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

namespace {
// Pays out the end of a tournament run from a fixed table with one row per division. The four case
// methods differ only in the outcome they pass to RunCase, which finds the current division's
// stage key, stores a trophy for a won grand final, credits the coins and leaves the amount in the
// run state.
struct DivisionPayouts {
    std::string_view stageKey;
    std::array<int, 4> amounts;  // quarter, semi and final lost, final won
};

constexpr std::array<DivisionPayouts, 12> kPayouts{{
    {"DIV1_STAGE", {50, 100, 250, 500}},
    {"DIV2_STAGE", {250, 500, 1000, 2000}},
    {"DIV3_STAGE", {500, 1000, 2000, 4000}},
    {"DIV4_STAGE", {1000, 2500, 5000, 10000}},
    {"DIV5_STAGE", {2500, 5000, 10000, 20000}},
    {"DIV6_STAGE", {5000, 10000, 25000, 50000}},
    {"DIV7_STAGE", {10000, 25000, 50000, 100000}},
    {"DIV8_STAGE", {25000, 50000, 100000, 250000}},
    {"DIV9_STAGE", {50000, 100000, 250000, 500000}},
    {"DIV10_STAGE", {100000, 250000, 500000, 1000000}},
    {"DIV11_STAGE", {250000, 500000, 1000000, 2000000}},
    {"DIV12_STAGE", {500000, 1000000, 2500000, 10000000}},
}};
}  // namespace

std::optional<int> CoinsManager::PayoutFor(std::string_view stageKey, Payout outcome) {
    // The outcome's enum value is the column, so the order of Payout must match the order of
    // amounts. DIV4_STAGE with SemiLose is column 1 and gives 2500.
    for (const auto& division : kPayouts)
        if (division.stageKey == stageKey) return division.amounts[static_cast<int>(outcome)];
    return std::nullopt;
}

std::string CoinsManager::TrophyFor(std::string_view stageKey) {
    if (stageKey == "DIV4_STAGE") return "TROPHY_AMATEUR";
    if (stageKey == "DIV8_STAGE") return "TROPHY_PROFESSIONAL";
    if (stageKey == "DIV12_STAGE") return "TROPHY_MASTER";
    return {};
}

void CoinsManager::RunCase(App& app, Payout outcome) {
    KeyValueStore& store = app.Store();
    StoreGroup payout(store);  // the trophy and the coins together
    const std::string stageKey = UserPrefsContoller::CurrentStageKey(store);
    // The trophy is stored before the amount is looked up, and only for a won final: DIV8_STAGE
    // gives TROPHY_PROFESSIONAL, DIV7_STAGE none.
    if (outcome == Payout::FinalWin) {
        const std::string trophy = TrophyFor(stageKey);
        if (!trophy.empty()) UserPrefsContoller::SetTrophy(store, trophy);
    }
    const std::optional<int> amount = PayoutFor(stageKey, outcome);
    // A key without a row credits no coins and leaves payoutAmount as it was.
    if (!amount) return;
    UserPrefsContoller::SetEarnCoins(store, *amount);
    // Paid on the table, which has no balance: the next page's top bar counts it up, with the
    // coins leaving the division's tile when that page is the tournament page.
    BalanceCountUp::Paid(app, *amount, {}, UserPrefsContoller::GetTournamentDivison(store));
    Run(app).tournament.payoutAmount = *amount;
    store.Flush();
}

void CoinsManager::FinalWinCase() {
    RunCase(GetApp(), Payout::FinalWin);
}
void CoinsManager::FinalLoseCase() {
    RunCase(GetApp(), Payout::FinalLose);
}
void CoinsManager::SemiLoseCase() {
    RunCase(GetApp(), Payout::SemiLose);
}
void CoinsManager::QuarterLoseCase() {
    RunCase(GetApp(), Payout::QuarterLose);
}

}  // namespace pisti
