#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes the README's pictures of the game in docs/screenshots/ with the game's own headless
# screenshot command, on a fixed date and seed, so they can be redone after any art change.
#   bash tools/screenshots.sh [BUILD_DIR]     (default: build; builds it first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs/screenshots
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target pisti >/dev/null
mkdir -p "$out"
run() {
  SDL_AUDIODRIVER=dummy "$build/pisti" --headless --size 540x960 --today 2026-12-22 "$@"
}

# A first visit: the day's gifts claimed, then the landing page, the calendar, the tournaments.
run --seed 7 --script - <<SCRIPT
wait 5
tap SevenDayClaim
wait 1.5
tap DailyTokenClaim
wait 1.5
expect screen LandingPage
screenshot $out/landing.png
tap CalendarButton
wait 1
expect active DailyPopup yes
screenshot $out/calendar.png
tap CloseCalendar
wait 1
tap TournamentButtonImage
wait 1
expect screen TournamentPage
screenshot $out/tournament.png
SCRIPT

# A friendly match played by itself: the table in the first deal, then the result popup (the
# seed gives a won match; any result will do after the art or the computer's play change).
run --seed 19 --autoplay --script - <<SCRIPT
wait 5
tap SevenDayClaim
wait 1.5
tap DailyTokenClaim
wait 1.5
tap PlayButtonImage
wait 4
expect screen Game
wait 11
screenshot $out/table.png
wait 900
expect active GameEndContainer yes
wait 1
screenshot $out/result.png
SCRIPT
ls "$out"
