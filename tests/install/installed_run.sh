#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix and plays the installed game from another folder:
# splash, landing page, a screenshot. Then a lone copy of the binary must say where it looked.
#   installed_run.sh CMAKE BUILD_DIR APP_ID BINDIR
set -eu
cmake=$1 build=$2 id=$3 bin=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log" ||
    { cat "$scratch/install.log"; fail "install"; }
cd "$scratch/prefix"
for f in $bin/pisti share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/man/man6/pisti.6.gz \
         share/doc/pisti/copyright share/pisti/scenes/Splash.json \
         share/pisti/assets/Fonts/Title.json share/pisti/assets/Images/AppIcon/64.png; do
    [ -s "$f" ] || fail "not installed: $f"
done
for size in 16 32 48 64 128 256 512; do
    [ -s "share/icons/hicolor/${size}x$size/apps/$id.png" ] || fail "no ${size}px icon"
done

# The AppStream file, its desktop entry and icons agree with each other where they landed.
if command -v appstreamcli > /dev/null; then
    appstreamcli validate-tree --no-net "$scratch/prefix" > "$scratch/tree.log" 2>&1 ||
        { cat "$scratch/tree.log"; fail "appstreamcli validate-tree"; }
fi

# The installed tree moves as a whole: data is found relative to the binary, from any folder.
mv "$scratch/prefix" "$scratch/moved"
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
cat > script.txt <<'SCRIPT'
expect screen Splash
wait 5
expect screen LandingPage
print screen
screenshot shots/landing.png
SCRIPT
SDL_AUDIODRIVER=dummy "$scratch/moved/$bin/pisti" --headless --seed 7 --today 2026-12-22 \
    --script script.txt > out.txt 2> err.txt || { cat out.txt err.txt; fail "installed run"; }
grep -qx "screen LandingPage" out.txt || { cat out.txt; fail "no landing page"; }
[ "$(head -c 4 shots/landing.png | tail -c 3)" = "PNG" ] || fail "no screenshot"

mkdir lone
cp "$scratch/moved/$bin/pisti" lone/
status=0
lone/pisti --headless > lone.out 2> lone.err || status=$?
[ "$status" -eq 1 ] || fail "a binary without data exits $status, not 1"
[ "$(wc -l < lone.err)" -eq 1 ] || { cat lone.err; fail "not one line"; }
grep -q "no game data: no folder $scratch/elsewhere/share/pisti/assets" lone.err ||
    { cat lone.err; fail "the message does not name where it looked"; }
echo "installed run: landing page reached, lone binary: $(cat lone.err)"
