// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace pisti {

// Class-level fields of this subsystem's components that live for the whole run.
struct DailyState {
    // DailyChallengeManager: the calendar's shown month and today's day.
    int monthNum = 0;        // month shown by the calendar, 1-12
    int yearNum = 0;         // year shown by the calendar
    int dayNum = 0;          // today's day of the month, taken when the landing page loads
    int daysInMonth = 0;     // days of the shown month
    int rewardQuantity = 0;  // pistis to make per date; 20 after each date selection

    // DaysManager: the highlighted date and the identifier of the cell being drawn.
    std::string dayIdentity;
    std::string individualId;
};

}  // namespace pisti
