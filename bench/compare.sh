#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pisti side by side with two card games Debian ships (Aisleriot, XSkat), all started the
# same way under one Xvfb: exec to a visible window (pisti: to its first presented frame too),
# resident memory, CPU share idle and animating at 540x960 and 1920x1080, frame pacing over a
# whole match at both sizes, peak memory over the tour, and the headless micro-benchmarks.
# Medians of alternating runs, pisti's ratio to each peer, and the targets each figure is held
# to. Installs nothing: says what is missing and measures what it can.
#
#   bash bench/compare.sh [--runs N] [--cpu-runs N] [--cpu-seconds S] [--pisti PATH]
#                         [--baseline PATH] [--no-tour] [--no-match] [--no-micro] [--only-start]
#                         [--opengl]
#
# --baseline: another pisti build (say, of an older commit) measured alongside, column "before";
# its micro-benchmarks are the pisti_bench beside it (or in bench/ beside it), if there is one.
# --opengl: pisti (and the baseline) draw with the accelerated renderer, OpenGL emulated on the
# CPU by Mesa (LIBGL_ALWAYS_SOFTWARE=1 SDL_RENDER_DRIVER=opengl): that path's figures, for
# information (its memory holds Mesa's and LLVM's own beside the game's).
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
match=1
micro=1
only_start=0
opengl=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift ;;
    --cpu-runs) cpu_runs=$2; shift ;;
    --cpu-seconds) cpu_seconds=$2; shift ;;
    --pisti) pisti=$(realpath "$2"); shift ;;
    --baseline) baseline=$(realpath "$2"); shift ;;
    --no-tour) tour=0 ;;
    --no-match) match=0 ;;
    --no-micro) micro=0 ;;
    --only-start) only_start=1 ;;
    --opengl) opengl=1 ;;
    -h|--help) sed -n 2,19p "$0"; exit 0 ;;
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
# 1920x1200: room for a 1920x1080 window below the allowance kept for a title bar.
Xvfb -displayfd 5 -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=:$(head -n1 "$work/display")
exec 5>&-

run_env() {  # run_env NAME -> env assignments for that program's home
  local home=$work/home-$1
  mkdir -p "$home"
  echo "HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config \
XDG_CACHE_HOME=$home/.cache DISPLAY=$display PATH=$PATH LANG=C.UTF-8"
  if [ $opengl = 1 ] && { [ "$1" = pisti ] || [ "$1" = before ]; }; then
    echo "LIBGL_ALWAYS_SOFTWARE=1 SDL_RENDER_DRIVER=opengl"
  fi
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

median() { sort -g | awk '{v[NR]=$1} END {if (NR==0) {print "-"; exit} m = (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2; printf "%.4g\n", m}'; }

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
      # "... presented MS ms after start (at NS ns)", or an older build's "... presented at NS"
      first=$(sed -n -e 's/.*first frame presented.* (at \([0-9]*\) ns).*/\1/p' \
        -e 's/.*first frame presented at \([0-9]*\).*/\1/p' "$out" | head -n1)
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
      'BEGIN {printf "%.2f", 100 * (b - a) / t / s}')" >>"$work/cpu.txt"
    echo "$label rss $rss" >>"$work/cpu.txt"
  fi
  local fps drawn
  fps=$(sed -n 's/.*fps \([0-9]*\)\( \|:\|$\).*/\1/p' "$out" | tail -n1)
  drawn=$(sed -n 's/.*drawn \([0-9]*\) of 600 frames.*/\1/p' "$out" | tail -n1)
  [ -n "$fps" ] && echo "$label fps $fps" >>"$work/cpu.txt"
  [ -n "$drawn" ] && echo "$label drawn $drawn" >>"$work/cpu.txt"
}
s=bench/scripts
big=1920x1080
scenarios=()
for build in pisti before; do
  [ $build = before ] && [ -z "$baseline" ] && continue
  suffix=; [ $build = before ] && suffix=-before
  for size in 540x960 $big; do
    at=; [ $size = $big ] && at=@big
    scenarios+=(
      # label                   program  warm-up  pisti arguments
      "idle$suffix$at:$build:7:--size $size --fresh-profile --screen LandingPage --script $s/idle_landing.txt"
      "game$suffix$at:$build:3:--size $size --fresh-profile --screen Game --autoplay"
      "sevenday$suffix$at:$build:3:--size $size --fresh-profile --screen LandingPage --script $s/seven_day.txt"
      "gift$suffix$at:$build:4:--size $size --fresh-profile --screen LandingPage --script $s/gift_popup.txt"
      "calendar$suffix$at:$build:8:--size $size --fresh-profile --screen LandingPage --script $s/calendar.txt"
    )
  done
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
  env -i $(run_env "$name") $(command_of "$name" --size 540x960 --fresh-profile --autoplay \
    --seed 7 --script bench/scripts/tour.txt) >/dev/null 2>"$work/tour-$name.log" &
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

# --- frame pacing over a whole match ----------------------------------------------------------
# A match plays itself at each size (the builds side by side); pisti's developer log names
# every frame longer than one and a half frame lengths ("long frame MS ms at S s", seconds
# since its loop started) and sums up every 600 frames ("... 99th percentile MS ms ...").
match_once() {  # match_once NAME SIZE -> $work/match-NAME-SIZE.txt: longest p99 clean windows
  local name=$1 size=$2 log=$work/match-$1-$2.log
  env -i $(run_env "$name") $(command_of "$name" --size "$size" --fresh-profile --screen Game \
    --autoplay --seed 7 --script bench/scripts/match.txt) >/dev/null 2>"$log"
  local status=$?
  # After the first second: the longest frame, the median of the 600-frame windows' 99th
  # percentiles, and how many whole 10 s windows had no dropped frame.
  awk -v status="$status" '
    /long frame .* ms at .* s/ {
      for (i = 1; i <= NF; i++) if ($i == "frame") ms = $(i + 1); else if ($i == "at") at = $(i + 1)
      if (at + 0 > 1) { if (ms + 0 > longest) longest = ms + 0; w = int((at - 1) / 10); bad[w] = 1 }
      if (at + 0 > end) end = at + 0
    }
    /99th percentile/ {
      for (i = 1; i <= NF; i++) {
        if ($i == "percentile") p[++n] = $(i + 1) + 0
        if ($i == "longest" && n > 1 && $(i + 1) + 0 > quiet) quiet = $(i + 1) + 0
      }
    }
    /fps [0-9]+:/ { frames += 600 }
    END {
      if (status != 0 || n == 0) { print "- - -"; exit }
      if (longest == 0) longest = quiet
      for (i = 2; i <= n; i++) { v = p[i]; for (j = i - 1; j > 0 && p[j] > v; j--) p[j + 1] = p[j]; p[j + 1] = v }
      median = (n % 2) ? p[(n + 1) / 2] : (p[n / 2] + p[n / 2 + 1]) / 2
      # The loop ran for about frames / 60 seconds (at least up to the last long frame).
      secs = frames / 60; if (end > secs) secs = end
      windows = int((secs - 1) / 10); clean = 0
      for (k = 0; k < windows; k++) if (!(k in bad)) clean++
      printf "%.1f %.1f %d/%d\n", longest, median, clean, windows
    }' "$log" >"$work/match-$name-$size.txt"
}
pacing_of() {  # pacing_of NAME SIZE FIELD(1 longest, 2 p99, 3 clean windows)
  local f=$work/match-$1-$2.txt
  [ -s "$f" ] && awk -v k="$3" '{print $k}' "$f" || echo -
}
if [ $match = 1 ] && [ $only_start = 0 ]; then
  for size in 540x960 $big; do
    echo "a whole match at $size, frame pacing..." >&2
    match_once pisti "$size" &
    matches=($!)
    if [ -n "$baseline" ]; then
      match_once before "$size" &
      matches+=($!)
    fi
    wait "${matches[@]}"
  done
fi

# --- headless micro-benchmarks ------------------------------------------------------------------
bench_of() {  # bench_of PISTI -> its pisti_bench, if built
  local d
  d=$(dirname "$1")
  for b in "$d/bench/pisti_bench" "$d/pisti_bench"; do [ -x "$b" ] && { echo "$b"; return; }; done
}
micro_once() {  # micro_once NAME BENCH -> "$work/micro-NAME.csv"
  # One run each: a CSV header names only the first benchmark's counters.
  local f
  : >"$work/micro-$1.csv"
  for f in 'BM_HeadlessFrame$' 'BM_TweenUpdate10k$' 'BM_Draw.*Window'; do
    "$2" --benchmark_filter="$f" --benchmark_min_time=2 --benchmark_format=csv 2>/dev/null |
      awk '/^name,/ {print "#header " $0; next} /^"BM_/ {print}' >>"$work/micro-$1.csv"
  done
}
micro_of() {  # micro_of NAME BENCHMARK [ns_per_tween] -> its CPU time (us; ms for draws; ns)
  [ -s "$work/micro-$1.csv" ] || { echo -; return; }
  awk -F, -v b="$2" -v c="${3:-}" '
    /^#header / { sub(/^#header /, ""); delete col
                  for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
    { name = $1; gsub(/"/, "", name); sub(/\/.*/, "", name) }
    name == b {
      if (c != "") { v = $col[c] * 1e9; if (v < 1000) printf "%.2f\n", v; else printf "%.2f\n", $col[c] }
      else printf "%.2f\n", $col["cpu_time"]
      found = 1; exit
    }
    END { if (!found) print "-" }' "$work/micro-$1.csv"
}
if [ $micro = 1 ] && [ $only_start = 0 ]; then
  echo "micro-benchmarks..." >&2
  b=$(bench_of "$pisti"); [ -n "$b" ] && micro_once pisti "$b"
  if [ -n "$baseline" ]; then b=$(bench_of "$baseline"); [ -n "$b" ] && micro_once before "$b"; fi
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
cpu_cell() {  # cpu_cell LABEL -> "CPU (fps fps, drawn drawn)"
  echo "$(figure "$1" cpu) ($(figure "$1" fps) fps, $(figure "$1" drawn) drawn)"
}
if [ $only_start = 0 ]; then
  row "resident memory, idle home screen (peers: $((3 + cpu_seconds)) s after start), MB" \
    "$(figure idle rss)" "$(figure idle-before rss)" "$(figure idle-aisleriot rss)" \
    "$(figure idle-xskat rss)"
  row "peak resident memory over the tour, MB" "$(tour_of pisti)" "$(tour_of before)" \
    "$(figure idle-aisleriot rss)" "-"
  for at in "" @big; do
    where="540x960"; [ -n "$at" ] && where=$big
    row "CPU, idle home screen, $where, % of a core" "$(figure "idle$at" cpu)" \
      "$(figure "idle-before$at" cpu)" "$(figure idle-aisleriot cpu)" "$(figure idle-xskat cpu)"
    for sc in "game:Game --autoplay" "sevenday:seven-day popup (gift popup behind)" \
              "gift:gift popup, rays spinning" "calendar:calendar popup"; do
      label=${sc%%:*}
      row "CPU, ${sc#*:}, $where, % of a core (fps, frames drawn of 600)" \
        "$(cpu_cell "$label$at")" "$(cpu_cell "$label-before$at")" "-" "-"
    done
  done
  for size in 540x960 $big; do
    row "whole match at $size: longest frame after the first second, ms" \
      "$(pacing_of pisti "$size" 1)" "$(pacing_of before "$size" 1)" "-" "-"
    row "whole match at $size: 99th percentile frame (median of 600-frame windows), ms" \
      "$(pacing_of pisti "$size" 2)" "$(pacing_of before "$size" 2)" "-" "-"
    row "whole match at $size: 10 s windows with no dropped frame" \
      "$(pacing_of pisti "$size" 3)" "$(pacing_of before "$size" 3)" "-" "-"
  done
  row "BM_HeadlessFrame (200 objects, 500 tweens), us" "$(micro_of pisti BM_HeadlessFrame)" \
    "$(micro_of before BM_HeadlessFrame)" "-" "-"
  row "BM_TweenUpdate10k, ns per tween" "$(micro_of pisti BM_TweenUpdate10k ns_per_tween)" \
    "$(micro_of before BM_TweenUpdate10k ns_per_tween)" "-" "-"
  for b in BM_DrawGameAutoplayWindow BM_DrawGiftWindow BM_DrawCalendarWindow BM_DrawDemoWindow; do
    row "$b (540x960), ms" "$(micro_of pisti "$b")" "$(micro_of before "$b")" "-" "-"
  done
fi

# --- against the targets ----------------------------------------------------------------------
# target FIGURE VALUE TEST LIMIT: holds when VALUE TEST LIMIT (le or ge), numbers only
target() {
  local verdict=-
  if [ "${2%% *}" != - ] && [ -n "${2%% *}" ] && [ "${4%% *}" != - ] && [ -n "${4%% *}" ]; then
    verdict=$(awk -v v="${2%% *}" -v t="$3" -v l="${4%% *}" \
      'BEGIN {ok = (t == "le") ? (v + 0 <= l + 0) : (v + 0 >= l + 0); print ok ? "yes" : "no"}')
  fi
  echo "| $1 | ${2%% *} | $( [ "$3" = le ] && echo "≤" || echo "≥" ) ${4%% *} | $verdict |"
}
clean_share() {  # clean_share "C/N" -> percent
  awk -v w="$1" 'BEGIN {split(w, a, "/"); if (a[2] + 0 == 0) print "-"; else printf "%.0f", 100 * a[1] / a[2]}'
}
if [ $only_start = 0 ]; then
  echo
  echo "| target | pisti | limit | holds |"
  echo "|---|---|---|---|"
  a_rss=$(figure idle-aisleriot rss)
  peak=$(tour_of pisti)
  target "tour peak resident memory, MB" "$peak" le 45
  target "tour peak / Aisleriot's resident memory" "$(ratio "${peak%% *}" "$a_rss")" le 0.45
  g=$(figure game cpu); gb=$(figure game@big cpu)
  target "Game --autoplay 540x960, % of a core" "$g" le 8
  target "Game --autoplay 1920x1080 / 540x960" "$(ratio "$gb" "$g")" le 2
  target "idle home screen, % of a core" "$(figure idle cpu)" le 0.5
  target "idle home screen 1920x1080, % of a core" "$(figure idle@big cpu)" le 0.5
  for at in "" @big; do
    where=540x960; [ -n "$at" ] && where=$big
    target "gift popup $where, % of a core" "$(figure "gift$at" cpu)" le 10
    target "calendar popup $where, % of a core" "$(figure "calendar$at" cpu)" le 10
    target "seven-day popup (nothing visible moves) $where, % of a core" \
      "$(figure "sevenday$at" cpu)" le 1
  done
  for size in 540x960 $big; do
    target "longest frame of a match after its first second, $size, ms" \
      "$(pacing_of pisti "$size" 1)" le 25
    target "10 s windows with no dropped frame, $size, %" \
      "$(clean_share "$(pacing_of pisti "$size" 3)")" ge 95
  done
  target "first frame / Aisleriot's mapped window" "$(ratio "$(start_ms pisti first)" "$a_map")" le 0.3
  target "headless frame, us" "$(micro_of pisti BM_HeadlessFrame)" le 4
  target "live tween update, ns" "$(micro_of pisti BM_TweenUpdate10k ns_per_tween)" le 8
fi
