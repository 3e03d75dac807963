#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The per-user install of the README, `cmake --install build --strip --prefix ~/.local`: the
# desktop entry starts the binary where it landed, and what is installed beside the binary
# names neither the build machine's folders nor a placeholder address, and holds no build
# caches or stray documents among the game's data.
#   user_install.sh CMAKE BUILD_DIR SOURCE_DIR APP_ID
set -eu
cmake=$1 build=$2 source=$3 id=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
local=$scratch/home/.local

"$cmake" --install "$build" --strip --prefix "$local" > "$scratch/install.log" ||
    { cat "$scratch/install.log"; fail "install"; }
entry=$local/share/applications/$id.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "$local/bin/pisti" ] || fail "Exec=$exec_line, not $local/bin/pisti"
"$exec_line" --version | head -n 1 | grep -q "^pisti " || fail "the entry's command does not run"
grep -qx "Icon=$id" "$entry" && grep -qx "StartupWMClass=$id" "$entry" || fail "icon or class"

found=$(find "$local" -type f ! -path "$local/bin/*" -exec grep -lF -e "$build" -e "$source" \
    -e pisti.example {} + || true)
[ -z "$found" ] || fail "build paths or placeholder addresses in: $found"
stray=$(find "$local/share/pisti" -name .recipe -o -name '*.txt' -o -name '*.md')
[ -z "$stray" ] || fail "not game data: $stray"
echo "per-user install: $exec_line"
