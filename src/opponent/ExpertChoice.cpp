// SPDX-License-Identifier: GPL-3.0-or-later
#include "opponent/ExpertChoice.h"

#include "rules/Rules.h"

#include <algorithm>
#include <cmath>

namespace pisti {

namespace {

constexpr int kJack = 10;
constexpr int kCards = 52;

int ValueOf(int index) {
    return index % 13 + 1;
}

int PointsOf(int index) {
    const int value = ValueOf(index);
    if (value == kJack || value == 13) return 1;
    if (index == 0) return 2;       // C01, the two of clubs
    if (index == 13 + 8) return 3;  // D09, the ten of diamonds
    return 0;
}

int ValueOfCode(std::string_view code) {
    const int index = CardIndex(code);
    return index < 0 ? 0 : ValueOf(index);
}

// What the unseen cards are: where the other hand's cards must come from.
struct Unseen {
    std::array<int, 14> byValue{};
    int total = 0;
    int nonJackPoints = 0;  // points among the unseen cards that are no jacks
    std::vector<int> cards;
};

Unseen CountUnseen(const ExpertView& view) {
    Unseen unseen;
    std::array<bool, kCards> known = view.seen;
    for (const std::string& code : view.hand)
        if (const int index = CardIndex(code); index >= 0) known[index] = true;
    for (int index = 0; index < kCards; ++index) {
        if (known[index]) continue;
        ++unseen.byValue[ValueOf(index)];
        ++unseen.total;
        unseen.cards.push_back(index);
        if (ValueOf(index) != kJack) unseen.nonJackPoints += PointsOf(index);
    }
    return unseen;
}

// The chance that `hand` cards drawn from `pool` unseen cards include one of `wanted`.
double ChanceToHold(int wanted, int pool, int hand) {
    if (wanted <= 0 || hand <= 0 || pool <= 0) return 0;
    if (pool - wanted < hand) return 1;
    double none = 1;
    for (int i = 0; i < hand; ++i) none *= double(pool - wanted - i) / double(pool - i);
    return 1 - none;
}

// Tuned on seeded matches against the usual computer (bench/harness).
struct Weights {
    double keepJack = 1.5;    // what a jack kept for later is worth while throws remain
    double followUp = 0.8;    // share of a grown pile that a kept jack can expect to take
    double jackUseMin = 1.5;  // a pile worth less is not worth the other side's jack
    double spread = 1.6;      // how widely the remaining captures split, per root of a card
    double leadPisti = 0.3;   // share of the pisti chances the other side's forced lead gives
    double leadRisk = 0.3;    // share of the pisti risk of our own forced lead
};
constexpr Weights kWeights;

// The majority bonus as a balance: +3 when this side ends with more cards, -3 with fewer, by
// a normal guess of how the remaining cards split.
double MajorityBalance(int own, int other, int remaining) {
    if (2 * own > kCards) return 3;
    if (2 * other > kCards) return -3;
    const int lead = own - other;
    if (remaining <= 0) return lead > 0 ? 3 : (lead < 0 ? -3 : 0);
    const double spread = kWeights.spread * std::sqrt(double(remaining));
    return 3 * std::erf(double(lead) / (spread * std::sqrt(2.0)));
}

// The exact end of a deal once the other hand is known: both sides play their best.
class EndgameSearch {
  public:
    EndgameSearch(const ExpertView& view, std::vector<int> own, std::vector<int> other)
        : own_(std::move(own)), other_(std::move(other)) {
        topValue_ = view.pileSize > 0 ? ValueOfCode(view.top) : 0;
        pileSize_ = view.pileSize;
        pilePoints_ = view.pilePoints;
        ownCaptured_ = view.ownCaptured;
        otherCaptured_ = view.opponentCaptured;
        lastOwn_ = view.ownLastCapture;
    }

    // The best own throw, as an index into the own hand.
    int Best() {
        int best = 0;
        double bestBalance = -1e9;
        for (std::size_t i = 0; i < own_.size(); ++i) {
            const double balance = Throw(true, i);
            if (balance > bestBalance) {
                bestBalance = balance;
                best = static_cast<int>(i);
            }
        }
        return best;
    }
    // The balance of the rest of the deal after throwing own hand[slot].
    double BalanceOf(std::size_t slot) { return Throw(true, slot); }

  private:
    // Balance (own points less the other side's) of the rest of the deal after this throw.
    double Throw(bool ownSide, std::size_t slot) {
        std::vector<int>& hand = ownSide ? own_ : other_;
        const int card = hand[slot];
        hand.erase(hand.begin() + static_cast<std::ptrdiff_t>(slot));
        const int saveTop = topValue_, saveSize = pileSize_, savePoints = pilePoints_;
        const int saveOwn = ownCaptured_, saveOther = otherCaptured_;
        const bool saveLast = lastOwn_;

        double gained = 0;
        const int value = ValueOf(card);
        if (pileSize_ > 0 && (value == topValue_ || value == kJack)) {
            const bool pisti = pileSize_ == 1 && value == topValue_;
            gained = pisti ? (value == kJack ? 20 : 10) : pilePoints_ + PointsOf(card);
            (ownSide ? ownCaptured_ : otherCaptured_) += pisti ? 2 : pileSize_ + 1;
            pileSize_ = 0;
            pilePoints_ = 0;
            topValue_ = 0;
            lastOwn_ = ownSide;
        } else {
            ++pileSize_;
            pilePoints_ += PointsOf(card);
            topValue_ = value;
        }
        const double rest = Next(!ownSide);
        const double balance = (ownSide ? gained : -gained) + rest;

        topValue_ = saveTop;
        pileSize_ = saveSize;
        pilePoints_ = savePoints;
        ownCaptured_ = saveOwn;
        otherCaptured_ = saveOther;
        lastOwn_ = saveLast;
        hand.insert(hand.begin() + static_cast<std::ptrdiff_t>(slot), card);
        return balance;
    }

    double Next(bool ownSide) {
        std::vector<int>& hand = ownSide ? own_ : other_;
        if (hand.empty()) {
            if (!(ownSide ? other_ : own_).empty()) return Next(!ownSide);
            return Settle();
        }
        double best = ownSide ? -1e9 : 1e9;
        for (std::size_t i = 0; i < hand.size(); ++i) {
            const double balance = Throw(ownSide, i);
            best = ownSide ? std::max(best, balance) : std::min(best, balance);
        }
        return best;
    }

    // The last pile goes to the last capturer; the majority counts the captures before it.
    double Settle() const {
        double balance = lastOwn_ ? pilePoints_ : -pilePoints_;
        if (ownCaptured_ != otherCaptured_) balance += ownCaptured_ > otherCaptured_ ? 3 : -3;
        return balance;
    }

    std::vector<int> own_, other_;
    int topValue_ = 0, pileSize_ = 0, pilePoints_ = 0;
    int ownCaptured_ = 0, otherCaptured_ = 0;
    bool lastOwn_ = false;
};

// The expected balance of throwing hand[slot]: what it takes now, less what the other side can
// expect from the table it leaves, with the majority bonus and the worth of the jacks.
double Evaluate(const ExpertView& view, const Unseen& unseen, std::size_t slot) {
    const Weights& weights = kWeights;
    const int card = CardIndex(view.hand[slot]);
    const int value = ValueOf(card);
    const bool jack = value == kJack;
    const int topValue = view.pileSize > 0 ? ValueOfCode(view.top) : 0;
    const int remaining = kCards - view.ownCaptured - view.opponentCaptured;
    const int unseenNonJacks = unseen.total - unseen.byValue[kJack];
    const double hiddenPoints =
        unseenNonJacks > 0 ? view.hiddenCards * double(unseen.nonJackPoints) / unseenNonJacks : 0;
    const int handAfter = static_cast<int>(view.hand.size()) - 1;
    const int throwsAfter = handAfter + view.deckLeft / 2;
    bool jackKept = false;
    for (std::size_t i = 0; i < view.hand.size(); ++i)
        if (i != slot && ValueOfCode(view.hand[i]) == kJack) jackKept = true;
    const double jackCost = jack && throwsAfter > 0 ? weights.keepJack : 0;
    const auto majority = [&](int own, int other) {
        return MajorityBalance(view.ownCaptured + own, view.opponentCaptured + other,
                               remaining - own - other) -
               MajorityBalance(view.ownCaptured, view.opponentCaptured, remaining);
    };

    const int otherHand = view.opponentHand > 0 ? view.opponentHand : 4;
    const int pool = std::max(unseen.total, otherHand);
    const int jackPool =
        std::max(pool - view.hiddenCards - (view.hiddenJackless ? view.hiddenGone : 0), otherHand);
    // The values kept in hand after this throw, once each.
    std::array<bool, 14> kept{};
    for (std::size_t i = 0; i < view.hand.size(); ++i)
        if (i != slot) kept[ValueOfCode(view.hand[i])] = true;

    if (view.pileSize > 0 && (value == topValue || jack)) {
        // The other side must lead onto the emptied pile: a card of a kept value is our pisti.
        double leadChance = 0;
        if (handAfter > 0 && view.opponentHand > 0 && unseenNonJacks > 0)
            for (int v = 1; v <= 13; ++v)
                if (kept[v] && v != kJack) leadChance += double(unseen.byValue[v]) / unseenNonJacks;
        const double lead = weights.leadPisti * 10 * std::min(1.0, leadChance);
        if (view.pileSize == 1 && value == topValue)
            return (jack ? 20 : 10) + majority(2, 0) + lead;
        return view.pilePoints + PointsOf(card) + hiddenPoints + majority(view.pileSize + 1, 0) -
               jackCost + lead;
    }

    // Nothing taken: what the other side can expect from the pile this card leaves.
    const int pileAfter = view.pileSize + 1;
    const int pointsAfter = view.pilePoints + PointsOf(card);
    if (view.opponentHand == 0 && view.deckLeft == 0)
        return (view.ownLastCapture ? 1 : -1) * (pointsAfter + hiddenPoints) - jackCost;
    const auto holds = [&](int v) {
        if (view.opponentHand > 0 && view.opponentLacks[static_cast<std::size_t>(v)]) return 0.0;
        return v == kJack ? ChanceToHold(unseen.byValue[kJack], jackPool, otherHand)
                          : ChanceToHold(unseen.byValue[v], pool, otherHand);
    };
    const double match = holds(value);
    if (pileAfter == 1) return -match * (jack ? 20 : 10) - jackCost;

    const double pileWorth = pointsAfter + hiddenPoints - majority(0, pileAfter);
    const double otherJack = jack ? 0 : holds(kJack);
    const double take = match + (1 - match) * (pileWorth >= weights.jackUseMin ? otherJack : 0);
    // Once the other side takes the pile, we lead onto it with our safest kept card.
    double safest = 0;
    if (handAfter > 0) {
        safest = 1;
        for (int v = 1; v <= 13; ++v)
            if (kept[v])
                safest = std::min(safest, v == kJack
                                              ? ChanceToHold(unseen.byValue[v], jackPool, otherHand)
                                              : ChanceToHold(unseen.byValue[v], pool, otherHand));
    }
    double balance = -take * (pileWorth + weights.leadRisk * 10 * safest) - jackCost;
    if (jackKept && handAfter > 0)
        balance += (1 - take) * weights.followUp *
                   (pointsAfter + hiddenPoints + majority(pileAfter + 2, 0));
    return balance;
}

// Three or four seats. The seats after this one throw in turn: each takes what it can, so a
// pile is worth its points to whoever takes it, plus for the partner and minus for everyone
// else. The next seat's answer is weighed fully, the one after it (the partner at a table of
// partners) by `afterNext`; a pile left alone for the next seat is a pişti it may make.
struct TableWeights {
    double afterNextPartner = 0.3;  // how much the partner's chances after the next seat count
    double afterNextOther = 0;      // and another opponent's at a table of singles
    double leadPisti = 0.3;         // share of the pişti chance after an emptied pile
    double followUp = 0.8;          // share of a grown pile a kept jack can expect to take
};
constexpr TableWeights kTable;

double EvaluateTable(const ExpertView& view, const Unseen& unseen, std::size_t slot) {
    const Weights& weights = kWeights;
    const int seats = std::clamp(view.seats, 3, 4);
    const int card = CardIndex(view.hand[slot]);
    const int value = ValueOf(card);
    const bool jack = value == kJack;
    const int topValue = view.pileSize > 0 ? ValueOfCode(view.top) : 0;
    int capturedAll = 0, bestOther = 0;
    for (int k = 0; k < (view.partners ? 2 : seats); ++k) {
        capturedAll += view.capturedOf[static_cast<std::size_t>(k)];
        if (k > 0) bestOther = std::max(bestOther, view.capturedOf[static_cast<std::size_t>(k)]);
    }
    const int own = view.capturedOf[0];
    const int remaining = kCards - capturedAll;
    const int unseenNonJacks = unseen.total - unseen.byValue[kJack];
    const double meanPoints =
        unseenNonJacks > 0 ? double(unseen.nonJackPoints) / unseenNonJacks : 0;
    const double hiddenPoints = view.hiddenCards * meanPoints;
    const int handAfter = static_cast<int>(view.hand.size()) - 1;
    const int throwsAfter = handAfter + view.deckLeft / seats;
    bool jackKept = false;
    for (std::size_t i = 0; i < view.hand.size(); ++i)
        if (i != slot && ValueOfCode(view.hand[i]) == kJack) jackKept = true;
    const double jackCost = jack && throwsAfter > 0 ? weights.keepJack : 0;
    // The majority as a balance against the best other side; `whose` the seat taking `cards`.
    const double majorityNow = MajorityBalance(own, bestOther, remaining);
    const auto majority = [&](int whose, int cards) {
        int mine = own, best = bestOther;
        const bool ours = whose == 0 || (view.partners && whose == 2);
        if (ours) {
            mine += cards;
        } else {
            const int side = view.partners ? whose % 2 : whose;
            best = std::max(best, view.capturedOf[static_cast<std::size_t>(side)] + cards);
        }
        return MajorityBalance(mine, best, remaining - cards) - majorityNow;
    };
    const auto sign = [&](int k) { return view.partners && k == 2 ? 1.0 : -1.0; };
    const double afterNext = view.partners ? kTable.afterNextPartner : kTable.afterNextOther;

    // What seat k (counted on from this one) may hold: a value, a jack, a match of a card
    // nobody knows yet.
    const int pool = std::max(unseen.total, 1);
    const int jackPool =
        std::max(pool - view.hiddenCards - (view.hiddenJackless ? view.hiddenGone : 0), 1);
    const auto handOf = [&](int k) {
        const int hand = view.handOf[static_cast<std::size_t>(k)];
        return hand > 0 ? hand : (view.deckLeft > 0 ? 4 : 0);
    };
    const auto holds = [&](int k, int v) {
        const int hand = handOf(k);
        if (hand == 0) return 0.0;
        if (view.handOf[static_cast<std::size_t>(k)] > 0 &&
            view.lacksOf[static_cast<std::size_t>(k)][static_cast<std::size_t>(v)])
            return 0.0;
        return v == kJack ? ChanceToHold(unseen.byValue[kJack], std::max(jackPool, hand), hand)
                          : ChanceToHold(unseen.byValue[v], std::max(pool, hand), hand);
    };
    const auto matchUnknown = [&](int k) {
        if (unseenNonJacks <= 0) return 0.0;
        double chance = 0;
        for (int v = 1; v <= 13; ++v)
            if (v != kJack && unseen.byValue[v] > 0)
                chance += double(unseen.byValue[v]) / unseenNonJacks * holds(k, v);
        return chance;
    };
    // The chance seat k takes a pile of `worth` with `top` (0: unknown) on it.
    const auto takes = [&](int k, int top, double worth) {
        const double match = top > 0 ? holds(k, top) : matchUnknown(k);
        const double jackUse = top == kJack ? 0 : holds(k, kJack);
        return match + (1 - match) * (worth >= weights.jackUseMin ? jackUse : 0);
    };

    if (view.pileSize > 0 && (value == topValue || jack)) {
        // The next seat must lead onto the emptied pile; the seat after it may make a pişti.
        const double lead = handOf(1) > 0 ? kTable.leadPisti * 10 * sign(2) * matchUnknown(2) : 0;
        if (view.pileSize == 1 && value == topValue)
            return (jack ? 20 : 10) + majority(0, 2) + lead;
        return view.pilePoints + PointsOf(card) + hiddenPoints + majority(0, view.pileSize + 1) -
               jackCost + lead;
    }

    const int pileAfter = view.pileSize + 1;
    const double pointsAfter = view.pilePoints + PointsOf(card) + hiddenPoints;
    bool othersEmpty = view.deckLeft == 0;
    for (int k = 1; k < seats; ++k)
        othersEmpty = othersEmpty && view.handOf[static_cast<std::size_t>(k)] == 0;
    if (othersEmpty) return (view.ownLastCapture ? 1 : -1) * pointsAfter - jackCost;

    if (pileAfter == 1) {
        // A lone card: the next seat's pişti if it holds the value.
        const double next = holds(1, value);
        return -next * (jack ? 20 : 10) - jackCost;
    }
    // The next seat takes it with a match or a jack; else it adds a card and the seat after it
    // (our partner at a table of partners) faces a pile one card bigger with an unknown top.
    const double worthNext = pointsAfter;
    const double t1 = takes(1, value, worthNext);
    const double worthAfter = pointsAfter + meanPoints;
    const double t2 = takes(2, 0, worthAfter);
    double balance =
        -t1 * (worthNext - majority(1, pileAfter)) +
        (1 - t1) * afterNext * t2 * sign(2) * (worthAfter + sign(2) * majority(2, pileAfter + 1)) -
        jackCost;
    if (jackKept && handAfter > 0) {
        double survives = 1 - t1;
        for (int k = 2; k < seats; ++k) survives *= 1 - takes(k, 0, worthAfter);
        balance += survives * kTable.followUp * (worthAfter + majority(0, pileAfter + seats));
    }
    return balance;
}

// The end of a deal when the other side took the face-down three: the other hand is some of
// the unseen cards, the rest lie in its pile. Each way it can be is searched exactly and the
// throw best on average is taken; -1 when that is too much work or not the case.
int SearchOverGoneCards(const ExpertView& view, const Unseen& unseen) {
    const int hand = view.opponentHand, pool = unseen.total;
    const int gone = pool - hand;
    if (view.deckLeft != 0 || view.hiddenCards != 0 || hand <= 0 || gone <= 0 ||
        gone > view.hiddenGone)
        return -1;
    // The face-down three of the jack draw's deal hold no jack: every unseen jack is in hand.
    std::vector<int> jacks, others;
    for (int card : unseen.cards)
        ((view.hiddenJackless && ValueOf(card) == kJack) ? jacks : others).push_back(card);
    const int pick = hand - static_cast<int>(jacks.size());
    if (pick < 0 || pick > static_cast<int>(others.size())) return -1;
    double ways = 1;
    for (int i = 0; i < pick; ++i) ways = ways * (others.size() - i) / (i + 1);
    double leaves = ways;
    for (int i = 1; i <= static_cast<int>(view.hand.size()); ++i) leaves *= i;
    for (int i = 1; i <= hand; ++i) leaves *= i;
    if (leaves > 2500) return -1;

    std::vector<int> own;
    for (const std::string& code : view.hand) own.push_back(CardIndex(code));
    std::vector<double> total(own.size(), 0);
    std::vector<bool> chosen(others.size(), false);
    std::fill(chosen.begin(), chosen.begin() + pick, true);
    // Every `pick` of the others, in the order prev_permutation walks them.
    do {
        std::vector<int> other = jacks;
        for (std::size_t i = 0; i < others.size(); ++i)
            if (chosen[i]) other.push_back(others[i]);
        EndgameSearch search(view, own, std::move(other));
        for (std::size_t i = 0; i < own.size(); ++i) total[i] += search.BalanceOf(i);
    } while (std::prev_permutation(chosen.begin(), chosen.end()));
    return static_cast<int>(std::max_element(total.begin(), total.end()) - total.begin());
}

}  // namespace

int CardIndex(std::string_view code) {
    return rules::CardOf(code);
}

int ChooseExpertCard(const ExpertView& view) {
    if (view.hand.empty()) return -1;
    for (const std::string& code : view.hand)
        if (CardIndex(code) < 0) return 0;  // not a card code: nothing to reason about

    const Unseen unseen = CountUnseen(view);
    if (view.seats > 2) {
        int best = 0;
        double bestBalance = -1e9;
        for (std::size_t i = 0; i < view.hand.size(); ++i) {
            const double balance = EvaluateTable(view, unseen, i);
            if (balance > bestBalance + 1e-9) {
                bestBalance = balance;
                best = static_cast<int>(i);
            }
        }
        return best;
    }
    if (view.deckLeft == 0 && view.hiddenCards == 0 && unseen.total == view.opponentHand &&
        view.hand.size() + unseen.cards.size() <= 8) {
        std::vector<int> own;
        for (const std::string& code : view.hand) own.push_back(CardIndex(code));
        return EndgameSearch(view, std::move(own), unseen.cards).Best();
    }
    if (const int choice = SearchOverGoneCards(view, unseen); choice >= 0) return choice;

    int best = 0;
    double bestBalance = -1e9;
    for (std::size_t i = 0; i < view.hand.size(); ++i) {
        const double balance = Evaluate(view, unseen, i);
        if (balance > bestBalance + 1e-9) {
            bestBalance = balance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace pisti
