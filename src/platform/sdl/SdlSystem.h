// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/Services.h"

namespace pisti {

// The machine's date (or the one the command line pretends), its language and its browser.
class SdlSystem : public SystemService {
  public:
    // today: a pretended date; without one, the local date at each call (a session may run
    // past midnight).
    SdlSystem(std::optional<Date> today, bool turkish, bool openForReal, Log* log)
        : today_(today), turkish_(turkish), openForReal_(openForReal), log_(log) {}
    // The app owns the log; it exists only after the services.
    void SetLog(Log* log) { log_ = log; }
    Date Today() const override;
    bool SystemLanguageIsTurkish() const override { return turkish_; }
    void OpenAddress(const std::string& url) override;

  private:
    std::optional<Date> today_;
    bool turkish_;
    bool openForReal_;  // headless runs only log the address
    Log* log_;
};

// The folder of the running executable, ending in '/'; empty when the system cannot tell.
std::string ExecutableFolder();

// A message box of its own, for what must be said before (or without) the game's window.
// False when none can be shown (no display).
bool ShowMessageBox(const std::string& title, const std::string& text);

}  // namespace pisti
