#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pisti side by side with two card games Debian ships (Aisleriot, XSkat), all started the
# same way under one Xvfb: exec to a visible window (pisti: to its first presented frame too),
# resident memory, CPU share idle and animating. Medians of alternating runs, and pisti's
# ratio to each peer. Installs nothing: says what is missing and measures what it can.
#
#   bash bench/compare.sh [--runs N] [--cpu-runs N] [--cpu-seconds S] [--pisti PATH]
#                         [--baseline PATH] [--no-tour] [--only-start]
#
# --baseline: another pisti build (say, of an older commit) measured alongside, column "before".
#
# How to read it: docs/performance.md.
set -uo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)

runs=8          # start-up runs of each program, alternating
cpu_runs=3      # CPU and memory runs of each scenario
cpu_seconds=10  # length of a CPU sample, after the scenario's warm-up
pisti=$here/build/pisti
baseline=
tour=1
only_start=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift ;;
    --cpu-runs) cpu_runs=$2; shift ;;
    --cpu-seconds) cpu_seconds=$2; shift ;;
    --pisti) pisti=$(realpath "$2"); shift ;;
    --baseline) baseline=$(realpath "$2"); shift ;;
    --no-tour) tour=0 ;;
    --only-start) only_start=1 ;;
    -h|--help) sed -n 2,12p "$0"; exit 0 ;;
    *) echo "compare.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

# --- what is there --------------------------------------------------------------------------
missing=()
need() {  # need COMMAND PACKAGE
  command -v "$1" >/dev/null 2>&1 || missing+=("$2 (for $1)")
}
need Xvfb xvfb
need cc gcc
[ -f /usr/include/X11/Xlib.h ] || missing+=("libx11-dev (X11 headers)")
if [ ! -x "$pisti" ]; then
  echo "compare.sh: no pisti at $pisti: build it first (cmake -S . -B build && cmake --build build)" >&2
  exit 2
fi
if [ -n "$baseline" ] && [ ! -x "$baseline" ]; then
  echo "compare.sh: no baseline pisti at $baseline" >&2
  exit 2
fi
have_sol=1 have_xskat=1
command -v sol >/dev/null 2>&1 || [ -x /usr/games/sol ] || { have_sol=0; missing+=("aisleriot (peer)"); }
command -v xskat >/dev/null 2>&1 || [ -x /usr/games/xskat ] || { have_xskat=0; missing+=("xskat (peer)"); }
if [ $have_xskat = 1 ] && [ ! -f /usr/share/fonts/X11/misc/fonts.dir ]; then
  have_xskat=0
  missing+=("xfonts-base (XSkat's fonts)")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing (install with apt-get install ...): ${missing[*]}" >&2
  command -v Xvfb >/dev/null 2>&1 && command -v cc >/dev/null 2>&1 || exit 2
fi
export PATH=$PATH:/usr/games

work=$(mktemp -d /tmp/pisti-compare.XXXXXX)
xvfb_pid=
cleanup() {
  local child
  for child in $(jobs -p); do kill "$child" 2>/dev/null; done
  wait 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cc -O2 -o "$work/window_wait" bench/window_wait.c -lX11 || exit 2

# One display for everything; each program gets its own clean home, kept across its runs (a
# returning player: settings and caches written by the first, untimed, run).
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=:$(head -n1 "$work/display")
exec 5>&-

run_env() {  # run_env NAME -> env assignments for that program's home
  local home=$work/home-$1
  mkdir -p "$home"
  echo "HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config \
XDG_CACHE_HOME=$home/.cache DISPLAY=$display PATH=$PATH LANG=C.UTF-8"
}
command_of() {  # command_of NAME [extra pisti args] -> the command line
  local name=$1; shift
  case "$name" in
    pisti) echo "$pisti --profile $work/home-pisti/profile.db --verbose $*" ;;
    before) echo "$baseline --profile $work/home-before/profile.db --verbose $*" ;;
    aisleriot) echo "sol" ;;
    xskat) echo "xskat" ;;
  esac
}

programs=(pisti)
[ -n "$baseline" ] && programs+=(before)
[ $have_sol = 1 ] && programs+=(aisleriot)
[ $have_xskat = 1 ] && programs+=(xskat)

median() { sort -g | awk '{v[NR]=$1} END {if (NR==0) {print "-"; exit} if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# --- start-up ---------------------------------------------------------------------------------
# One start: ms from exec to the first mapped window (and pisti's first present).
start_once() {
  local name=$1 out=$work/start-$1.log
  coproc WAIT { DISPLAY=$display exec "$work/window_wait" 15; }
  local ready="" wait_out=${WAIT[0]:-}
  [ -n "$wait_out" ] && read -r ready <&"$wait_out"
  if [ "$ready" != ready ]; then
    echo "  (no watcher on $display for this run of $name; skipped)" >&2
    wait "$WAIT_PID" 2>/dev/null
    return
  fi
  local t0
  t0=$(date +%s%N)
  env -i $(run_env "$name") $(command_of "$name") >/dev/null 2>"$out" &
  local pid=$!
  local mapped=""
  read -r mapped <&"$wait_out" || true
  wait "$WAIT_PID" 2>/dev/null
  local first=""
  if [ "$name" = pisti ] || [ "$name" = before ]; then
    for _ in $(seq 60); do
      first=$(sed -n 's/.*first frame presented.* (at \([0-9]*\) ns).*/\1/p' "$out" | head -n1)
      [ -n "$first" ] && break
      sleep 0.05
    done
  else
    sleep 0.5
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -n "$mapped" ] && echo "$name map $(( (mapped - t0) / 1000 ))" >>"$work/start.txt"
  [ -n "$first" ] && echo "$name first $(( (first - t0) / 1000 ))" >>"$work/start.txt"
}

echo "display $display; $runs start-up runs of ${programs[*]} (alternating)..." >&2
for name in "${programs[@]}"; do start_once "$name"; done  # warm-up, not counted
: >"$work/start.txt"
for _ in $(seq "$runs"); do
  for name in "${programs[@]}"; do start_once "$name"; done
done
start_ms() {  # start_ms NAME map|first -> median in ms
  awk -v n="$1" -v k="$2" '$1==n && $2==k {print $3/1000}' "$work/start.txt" | median
}

# --- CPU and memory ------------------------------------------------------------------------------
ticks=$(getconf CLK_TCK)
# Mid-match, pisti answers a quit request with a question; whatever still runs a second after
# asking is stopped outright.
stop() {  # stop PID
  kill "$1" 2>/dev/null
  for _ in 1 2 3 4 5; do kill -0 "$1" 2>/dev/null || break; sleep 0.2; done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
# One scenario run: start, warm up W seconds, sample CPU for cpu_seconds; RSS (MB) at the end;
# pisti's frame-rate lines kept.
scenario_once() {  # scenario_once LABEL NAME WARMUP [pisti args...]
  local label=$1 name=$2 warm=$3; shift 3
  local out=$work/cpu-$label.log
  env -i $(run_env "$name") $(command_of "$name" "$@") >/dev/null 2>"$out" &
  local pid=$!
  sleep "$warm"
  local c0 c1
  c0=$(cpu_of "$pid")
  sleep "$cpu_seconds"
  c1=$(cpu_of "$pid")
  local rss
  rss=$(awk '/VmRSS/ {print $2/1024}' "/proc/$pid/status" 2>/dev/null)
  stop "$pid"
  if [ -n "$c0" ] && [ -n "$c1" ]; then
    echo "$label cpu $(awk -v a="$c0" -v b="$c1" -v t="$ticks" -v s="$cpu_seconds" \
      'BEGIN {printf "%.1f", 100 * (b - a) / t / s}')" >>"$work/cpu.txt"
    echo "$label rss $rss" >>"$work/cpu.txt"
  fi
  local fps drawn
  fps=$(sed -n 's/.*fps \([0-9]*\)$/\1/p' "$out" | tail -n1)
  drawn=$(sed -n 's/.*drawn \([0-9]*\) of 600 frames.*/\1/p' "$out" | tail -n1)
  [ -n "$fps" ] && echo "$label fps $fps" >>"$work/cpu.txt"
  [ -n "$drawn" ] && echo "$label drawn $drawn" >>"$work/cpu.txt"
}
s=bench/scripts
scenarios=()
for build in pisti before; do
  [ $build = before ] && [ -z "$baseline" ] && continue
  suffix=; [ $build = before ] && suffix=-before
  scenarios+=(
    # label               program  warm-up  pisti arguments
    "idle$suffix:$build:7:--fresh-profile --screen LandingPage --script $s/idle_landing.txt"
    "game$suffix:$build:3:--fresh-profile --screen Game --autoplay"
    "sevenday$suffix:$build:3:--fresh-profile --screen LandingPage --script $s/seven_day.txt"
    "gift$suffix:$build:4:--fresh-profile --screen LandingPage --script $s/gift_popup.txt"
    "calendar$suffix:$build:8:--fresh-profile --screen LandingPage --script $s/calendar.txt"
  )
done
[ $have_sol = 1 ] && scenarios+=("idle-aisleriot:aisleriot:3:")
[ $have_xskat = 1 ] && scenarios+=("idle-xskat:xskat:3:")
: >"$work/cpu.txt"
if [ $only_start = 0 ]; then
  echo "$cpu_runs CPU runs of ${#scenarios[@]} scenarios, ${cpu_seconds} s each..." >&2
  for _ in $(seq "$cpu_runs"); do
    for sc in "${scenarios[@]}"; do
      IFS=: read -r label name warm args <<<"$sc"
      # shellcheck disable=SC2086
      scenario_once "$label" "$name" "$warm" $args
    done
  done
fi
figure() { awk -v l="$1" -v k="$2" '$1==l && $2==k {print $3}' "$work/cpu.txt" | median; }

# --- peak memory over the tour ------------------------------------------------------------------
# The tour plays a whole match in real time (about four minutes); the builds tour side by side.
tour_once() {  # tour_once NAME -> "peak MB" in $work/tour-NAME.txt
  local name=$1
  rm -f "$work/home-$name/profile.db"*
  env -i $(run_env "$name") $(command_of "$name" --fresh-profile --autoplay --seed 7 \
    --script bench/scripts/tour.txt) >/dev/null 2>"$work/tour-$name.log" &
  local pid=$! peak=0 hwm
  while kill -0 "$pid" 2>/dev/null; do
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    [ -n "$hwm" ] && peak=$hwm
    sleep 0.2
  done
  wait "$pid"
  local status=$?
  local mb
  mb=$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')
  [ "$status" = 0 ] || mb="$mb (tour failed: status $status)"
  echo "$mb" >"$work/tour-$name.txt"
}
tour_of() { cat "$work/tour-$1.txt" 2>/dev/null || echo -; }
if [ $tour = 1 ] && [ $only_start = 0 ]; then
  echo "the tour (splash to a whole match and home), peak resident memory..." >&2
  tour_once pisti &
  tours=($!)
  if [ -n "$baseline" ]; then
    tour_once before &
    tours+=($!)
  fi
  wait "${tours[@]}"
fi

# --- the table --------------------------------------------------------------------------------
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "-" || b == "-" || a == "" || b == "" || b + 0 == 0) print "-"; else printf "%.2f", a / b}'; }
# row FIGURE PISTI BEFORE AISLERIOT XSKAT
row() {
  local line="| $1 | $2 |"
  [ -n "$baseline" ] && line="$line $3 |"
  line="$line $4 | $5 | $(ratio "${2%% *}" "$4") | $(ratio "${2%% *}" "$5") |"
  [ -n "$baseline" ] && line="$line $(ratio "${2%% *}" "${3%% *}") |"
  echo "$line"
}
echo
head="| figure (median) | pisti |"; rule="|---|---|"
[ -n "$baseline" ] && { head="$head before |"; rule="$rule---|"; }
head="$head Aisleriot | XSkat | pisti/Aisleriot | pisti/XSkat |"; rule="$rule---|---|---|---|"
[ -n "$baseline" ] && { head="$head pisti/before |"; rule="$rule---|"; }
echo "$head"; echo "$rule"
a_map=$(start_ms aisleriot map)
x_map=$(start_ms xskat map)
row "exec to first presented frame (peers: mapped window), ms" "$(start_ms pisti first)" \
  "$(start_ms before first)" "$a_map" "$x_map"
row "exec to a mapped window, ms" "$(start_ms pisti map)" "$(start_ms before map)" "$a_map" "$x_map"
if [ $only_start = 0 ]; then
  row "resident memory, idle home screen (peers: $((3 + cpu_seconds)) s after start), MB" \
    "$(figure idle rss)" "$(figure idle-before rss)" "$(figure idle-aisleriot rss)" \
    "$(figure idle-xskat rss)"
  row "peak resident memory over the tour, MB" "$(tour_of pisti)" "$(tour_of before)" \
    "$(figure idle-aisleriot rss)" "-"
  row "CPU, idle home screen, % of a core" "$(figure idle cpu)" "$(figure idle-before cpu)" \
    "$(figure idle-aisleriot cpu)" "$(figure idle-xskat cpu)"
  for sc in "game:Game --autoplay" "sevenday:seven-day popup (gift popup behind)" \
            "gift:gift popup, rays spinning" "calendar:calendar popup"; do
    label=${sc%%:*}
    now="$(figure "$label" cpu) ($(figure "$label" fps) fps, $(figure "$label" drawn) drawn)"
    was="$(figure "$label-before" cpu) ($(figure "$label-before" fps) fps, $(figure "$label-before" drawn) drawn)"
    row "CPU, ${sc#*:}, % of a core (fps, frames drawn of 600)" "$now" "$was" "-" "-"
  done
fi
