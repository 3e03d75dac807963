#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whether two builds draw every screen alike: runs every scripted test (tests/scripts) and the
# screen tour (bench/shots) headless with each build, then compares the screenshots pixel for
# pixel. The headless clock is simulated, so both builds shoot the very same moments.
#
#   bash bench/same_screens.sh BEFORE/pisti AFTER/pisti
set -uo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || { sed -n 2,6p "$0"; exit 2; }
before=$(realpath "$1"); after=$(realpath "$2")
work=$(mktemp -d /tmp/pisti-screens.XXXXXX)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/png_diff" bench/png_diff.c $(pkg-config --cflags --libs sdl2 SDL2_image) || exit 2

shoot() {  # shoot BINARY OUTDIR
  local bin=$1 out=$2
  for script in tests/scripts/*.txt bench/shots/*.txt; do
    local name extra
    name=$(basename "$script" .txt)
    extra=$(head -n1 "$script" | sed -n 's/^# pisti: //p')
    mkdir -p "$out/$name"
    # shellcheck disable=SC2086
    (cd "$out/$name" && SDL_AUDIODRIVER=dummy "$bin" --headless --seed 7 --today 2026-12-22 \
      --profile "$out/$name.db" --fresh-profile --scenes "$OLDPWD/assets/scenes" $extra \
      --script "$OLDPWD/$script" >"$out/$name.log" 2>&1) || echo "  $name: status $? with $bin"
  done
}
shoot "$before" "$work/before"
shoot "$after" "$work/after"

same=0 differ=0
while IFS= read -r shot; do
  rel=${shot#"$work/before/"}
  if [ ! -f "$work/after/$rel" ]; then
    echo "missing after: $rel"; differ=$((differ + 1))
  elif cmp -s "$shot" "$work/after/$rel"; then
    same=$((same + 1))
  else
    echo "$rel: $("$work/png_diff" "$shot" "$work/after/$rel")"; differ=$((differ + 1))
  fi
done < <(find "$work/before" -name '*.png' | sort)
echo "$same screenshots the same, $differ different"
[ "$differ" -eq 0 ]
