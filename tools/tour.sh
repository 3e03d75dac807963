#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of every screen and popup, in both languages, at the sizes given, for a look
# after any change to the art or the screens:
#   bash tools/tour.sh [OUT_DIR] [WxH ...]      (default: build/tour 540x960 720x1280)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/tour}
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(540x960 720x1280)
bin=${PISTI_BINARY:-build/pisti}
[ -x "$bin" ] || { echo "tour: $bin is not built (bash tools/run.sh test builds it)" >&2; exit 1; }
mkdir -p "$out"

# Each run starts from a profile that visited the day before (so today's gift popups show)
# and chose its language then.
base() { # LANG
  local db="$out/base-$1.db"
  rm -f "$db" "$db-wal" "$db-shm"
  local lang_taps=""
  [ "$1" = tr ] && lang_taps=$'tap LanguageButton\nframes 1'
  printf 'wait 1\ntap SevenDayClaim\nwait 1.2\ntap DailyTokenClaim\nwait 1.2\ntap SettingsButton\nwait 0.8\n%s\ntap CloseSettings\nwait 0.8\nquit\n' "$lang_taps" |
    "$bin" --headless --seed 7 --today 2026-12-21 --profile "$db" --screen LandingPage \
      --script - >"$out/base-$1.log" 2>&1 || { echo "tour: base profile failed, see $out/base-$1.log" >&2; exit 1; }
}
base en
base tr

# In a script, a line GIFTS claims the day's two gift popups of the landing page.
gifts='wait 1
tap SevenDayClaim
wait 1
tap DailyTokenClaim
wait 1'

run() { # NAME SIZE LANG OPTIONS... <<< script
  local name=$1 size=$2 lang=$3; shift 3
  local body
  body=$(cat)
  body=${body//GIFTS/$gifts}
  local dir="$out/$size/$lang"
  mkdir -p "$dir"
  rm -f "$dir/$name.db-wal" "$dir/$name.db-shm"
  cp "$out/base-$lang.db" "$dir/$name.db"
  if ! printf '%s\n' "${body//@/$dir\/$name}" |
    "$bin" --headless --size "$size" --seed 7 --today 2026-12-22 \
      --profile "$dir/$name.db" "$@" --script - >"$dir/$name.log" 2>&1; then
    echo "tour: $size $lang $name failed, see $dir/$name.log" >&2
    return 1
  fi
}

# A window start on a profile that a headless run holds cannot bring that run forward: the
# game's own popup says why, in the profile's language (a window on SDL's offscreen driver,
# fitted to its screen).
already_open() { # SIZE LANG
  local dir="$out/$1/$2" db
  db="$dir/already-open.db"
  mkdir -p "$dir"
  rm -f "$db-wal" "$db-shm"
  cp "$out/base-$2.db" "$db"
  printf 'wait 1000000\n' | "$bin" --headless --seed 7 --profile "$db" --script - >/dev/null 2>&1 &
  local holder=$!
  for _ in $(seq 200); do [ -S "$db.sock" ] && break; sleep 0.05; done
  printf 'wait 0.5\nscreenshot %s\nquit\n' "$dir/already-open-1.png" |
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --size "$1" --profile "$db" \
      --script - >"$dir/already-open.log" 2>&1 || true  # a refused start ends with status 1
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  [ -f "$dir/already-open-1.png" ] || { echo "tour: $1 $2 already-open failed, see $dir/already-open.log" >&2; return 1; }
}

for size in "${sizes[@]}"; do
  for lang in en tr; do
    # Splash first, then the landing page with the day's gift popups.
    run splash "$size" "$lang" <<'S'
wait 2
screenshot @-1.png
S
    run landing "$size" "$lang" --screen LandingPage <<'S'
wait 1
screenshot @-1-seven-day.png
tap SevenDayClaim
wait 1.2
screenshot @-2-daily-token.png
tap DailyTokenClaim
wait 1.2
screenshot @-3-home.png
tap SettingsButton
wait 0.8
screenshot @-4-settings.png
tap CloseSettings
wait 0.8
tap RewardedAdButton
wait 0.8
screenshot @-5-rewarded-offer.png
tap RewardedClose
wait 0.8
tap CalendarButton
wait 1
screenshot @-6-calendar.png
tap CloseCalendar
wait 1
tap GiftButton
wait 1
screenshot @-7-gift-series.png
tap SevenDayClaim
wait 1
tap StatsButton
wait 1
screenshot @-8-statistics.png
tap StatsResetImage
wait 0.8
screenshot @-9-statistics-reset.png
tap ResetNoImage
wait 0.8
tap CloseStats
wait 1
tap RulesButton
wait 1
screenshot @-10-rules.png
key PageDown
key PageDown
wait 0.3
screenshot @-11-rules-scrolled.png
tap CloseRules
wait 1
tap SupportUsPageButton
wait 1
screenshot @-12-about.png
tap AboutClose
wait 1
key Tab
key Tab
wait 0.3
screenshot @-13-focus-ring.png
S
    # The game's own advertisements: the rewarded one part way and once paid, the banner and
    # the one between matches.
    run ads "$size" "$lang" --screen LandingPage --ads house --autoplay <<'S'
GIFTS
tap RewardedAdButton
wait 0.8
tap RewardedWatch
wait 4
screenshot @-1-rewarded-countdown.png
wait 7
screenshot @-2-rewarded-paid.png
tap HouseAdClose
wait 0.8
tap RewardedAdButton
wait 0.8
screenshot @-3-rewarded-next-start.png
tap RewardedClose
wait 0.8
tap PlayButton
wait 9
screenshot @-4-banner.png
wait 900
screenshot @-5-match-end.png
tap EndGameGreenButton
wait 1
screenshot @-6-play-again.png
S
    # A damaged profile: the landing page says what happened.
    mkdir -p "$out/$size/$lang"
    printf 'not a database' >"$out/$size/$lang/damaged.db"
    "$bin" --headless --size "$size" --seed 7 --today 2026-12-22 --profile "$out/$size/$lang/damaged.db" \
      --screen LandingPage --script - >"$out/$size/$lang/damaged.log" 2>&1 <<S || echo "tour: damaged failed" >&2
wait 1
tap SevenDayClaim
wait 1
tap DailyTokenClaim
wait 1
screenshot $out/$size/$lang/damaged-1-notice.png
S
    run tournament "$size" "$lang" --screen LandingPage <<'S'
GIFTS
tap TournamentButtonImage
wait 0.8
screenshot @-1-page.png
tap Div2
wait 0.5
screenshot @-2-locked.png
tap Div1
wait 0.3
tap PlayButton
wait 1
screenshot @-3-matchmaking.png
wait 2.5
wait 3
screenshot @-4-table.png
S
    run match "$size" "$lang" --screen LandingPage --autoplay <<'S'
GIFTS
tap PlayButton
wait 1
screenshot @-1-matchmaking.png
wait 4
screenshot @-2-table-deal.png
wait 6
screenshot @-3-table-mid.png
tap SettingsButton
wait 0.8
screenshot @-4-ingame-settings.png
tap HomeInGame
wait 0.8
screenshot @-5-decision.png
tap NoButton
wait 0.8
tap RulesInGame
wait 1
screenshot @-6-rules-in-game.png
tap CloseRules
wait 1
tap CloseSettings
wait 0.8
close
wait 0.8
screenshot @-7-close-question.png
tap NoButton
wait 0.8
wait 900
screenshot @-8-result.png
S
    # The summary over the middle at the end of a deal: two seats, four, two against two.
    run summary "$size" "$lang" --screen Game --autoplay <<'S'
wait 58.5
expect active DealSummaryPanel yes
screenshot @-1-two-seats.png
S
    for table in 4 2v2; do
      run "summary-$table" "$size" "$lang" --screen Game --autoplay --table "$table" <<'S'
wait 68.5
expect active DealSummaryPanel yes
screenshot @-1.png
S
    done
    run settings "$size" "$lang" --screen LandingPage <<'S'
GIFTS
tap SettingsButton
wait 0.8
tap NameText
type "WWWWWWWWWWWW"
tap ApplyButtonImage
wait 1
screenshot @-1-wide-name.png
tap PlayButton
wait 1
screenshot @-2-wide-name-matchmaking.png
wait 4
screenshot @-3-wide-name-table.png
S
    run support "$size" "$lang" --screen LandingPage <<'S'
GIFTS
tap TournamentButtonImage
wait 0.5
tap BackButton
wait 0.5
tap TournamentButtonImage
wait 0.5
tap BackButton
wait 0.5
tap TournamentButtonImage
wait 0.5
tap BackButton
wait 1
screenshot @-1-gift.png
S
    # Tooltips: under the pointer after a moment, under the keyboard focus at once.
    run tips "$size" "$lang" --screen LandingPage <<'S'
GIFTS
hover RulesButton
wait 0.7
screenshot @-1-hover.png
hover SettingsButton
wait 0.7
screenshot @-2-top-bar.png
tap SettingsButton
wait 1
hover TableButton
wait 0.7
screenshot @-3-settings-icon.png
S
    already_open "$size" "$lang"
  done
done
echo "tour: screenshots in $out"
