// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/App.h"

namespace pisti {

// One day cell of the calendar: draws itself from the store every frame and selects its
// date when tapped. The cell's object has the container picture and a tap area; its first
// child with a text label shows the day.
class DaysManager : public Component {
  public:
    int dayId = 1;  // day of the month, 1-31, set in content

    void OnFrame() override;
    bool OnTap() override;
    bool AnswersTaps() const override { return true; }

    // Computes the cell's identifier and draws the cell.
    void CheckDates();
    // Lights the trophy when every day of the shown month is won.
    void TrophyState();

    // What a cell shows, decided from the shown month, today and the store.
    enum class CellState { Hidden, Selected, Future, Won, Past };
    static CellState StateFor(KeyValueStore& store, int dayId, int shownMonth, int shownYear,
                              int daysInMonth, const Date& today, const std::string& dayIdentity);

  private:
    ObjRef Label() const;
};

}  // namespace pisti
