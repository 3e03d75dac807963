#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The accelerated renderer beside the software one, in a window under Xvfb: plays
# bench/scripts/window_screens.txt once with SDL's software renderer and once with OpenGL
# (Mesa's, on the CPU: LIBGL_ALWAYS_SOFTWARE=1 SDL_RENDER_DRIVER=opengl), and checks
#  - in each run, that what the window shows at each settled moment (grabbed from the display)
#    is what a whole frame drawn anew shows (the script's screenshot): drawing only what changed,
#    or leaving out what covers hide, left no stale pixel behind;
#  - across the runs, that the two renderers' screenshots match but for filtering
#    (bench/png_near.c: edges a fraction of a pixel apart pass, anything drawn or missing not).
#
#   bash bench/gpu_screens.sh [PISTI [WxH]]        (default build/pisti 540x960)
set -uo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/pisti}")
size=${2:-540x960}
for tool in Xvfb cc; do
  command -v $tool >/dev/null 2>&1 || { echo "gpu_screens: needs $tool" >&2; exit 2; }
done
work=$(mktemp -d /tmp/pisti-gpu-screens.XXXXXX)
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
flags=$(pkg-config --cflags --libs sdl2 SDL2_image)
# shellcheck disable=SC2086
cc -O2 -o "$work/png_near" bench/png_near.c $flags &&
  cc -O2 -o "$work/png_diff" bench/png_diff.c $flags &&
  cc -O2 -o "$work/window_grab" bench/window_grab.c -lX11 $flags || exit 2

exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
exec 5>&-
display=:$(head -n1 "$work/display")

status=0
run() {  # run NAME ENV...
  local name=$1 out=$work/$1
  shift
  mkdir -p "$out"
  (cd "$out" && env -i HOME="$out" DISPLAY="$display" SDL_AUDIODRIVER=dummy "$@" \
    "$bin" --verbose --seed 7 --today 2026-12-22 --profile "$out/profile.db" --fresh-profile \
    --size "$size" --screen LandingPage --script "$OLDPWD/bench/scripts/window_screens.txt" \
    2>"$out/log" | DISPLAY="$display" "$work/window_grab" "$out" >/dev/null) || { echo "$name: the run failed, see:"; tail -5 "$out/log"; status=1; }
  echo "$name: $(grep -m1 '^renderer' "$out/log" 2>/dev/null || echo 'renderer ?')"
  local n=0 result
  while IFS= read -r shot; do
    n=$((n + 1))
    if [ ! -f "$out/grab-$n.png" ]; then
      echo "  $shot: no grab"; status=1; continue
    fi
    # The same renderer both times: pixel for pixel.
    result=$("$work/png_diff" "$out/grab-$n.png" "$out/$shot") || status=1
    echo "  $shot, shown against drawn anew: $result"
  done < <(sed -n 's/^screenshot //p' bench/scripts/window_screens.txt)
}
run software SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
run opengl LIBGL_ALWAYS_SOFTWARE=1 SDL_RENDER_DRIVER=opengl
echo "opengl against software, each screenshot:"
while IFS= read -r shot; do
  result=$("$work/png_near" "$work/opengl/$shot" "$work/software/$shot") || status=1
  echo "  $shot: $result"
done < <(sed -n 's/^screenshot //p' bench/scripts/window_screens.txt)
[ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP" && echo "kept in $KEEP"
exit $status
