#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing (Debian 12 packages), builds, then plays or tests.
#   bash tools/run.sh play [game options...]   build and start the game
#   bash tools/run.sh test                     build and run every test
#   bash tools/run.sh clang                    the same with Clang
#   bash tools/run.sh sanitize                 the same under ASan and UBSan
#   bash tools/run.sh package                  the Debian packages from debian/, checked
#   bash tools/run.sh fuzz [SECONDS]           libFuzzer targets (Clang), each SECONDS (60)
# PISTI_WERROR=ON turns compiler warnings into errors in every build (CI does);
# PISTI_BUILD_TYPE=Release (or Debug, MinSizeRel) builds play/test/clang/sanitize so
# (default RelWithDebInfo).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config python3 git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
  libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  librsvg2-bin fontconfig fonts-dejavu-core fonts-roboto fonts-bebas-neue
  fonts-roboto-unhinted
  xvfb xauth xdotool clang libclang-rt-14-dev desktop-file-utils appstream
)
# What `package` needs besides: dpkg-buildpackage and debhelper, lintian, and hardening-check
# (devscripts).
PACKAGING=(dpkg-dev debhelper lintian devscripts)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  local dir=$1; shift
  # A folder the package command of earlier versions configured for /usr/games goes back to
  # bin/, so that `cmake --install` gives PREFIX/bin/pisti again.
  if grep -qx 'CMAKE_INSTALL_BINDIR:PATH=games' "$dir/CMakeCache.txt" 2>/dev/null; then
    set -- -UCMAKE_INSTALL_BINDIR "$@"
  fi
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="${PISTI_BUILD_TYPE:-RelWithDebInfo}" \
    -DPISTI_WERROR="${PISTI_WERROR:-OFF}" \
    "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

mode=${1:-play}
shift || true
install_missing
case "$mode" in
  play)
    build build
    exec ./build/pisti "$@"
    ;;
  test)
    build build
    (cd build && ctest --output-on-failure -j"$(nproc)")
    ;;
  clang)
    CC=clang CXX=clang++ build build-clang
    (cd build-clang && ctest --output-on-failure -j"$(nproc)")
    ;;
  sanitize)
    build build-asan -DPISTI_SANITIZE=ON
    (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp":print_suppressions=0 ctest --output-on-failure -j"$(nproc)")
    ;;
  package)
    # dpkg-buildpackage on a copy of the tree in build-deb/ (the packages land there, the
    # checkout and its build/ stay as they are), then lintian, hardening-check, the installed
    # layout and the autopkgtests run on the unpacked packages. DEB_BUILD_OPTIONS as usual
    # (default parallel=$(nproc); nocheck leaves the tests out).
    PACKAGES=("${PACKAGING[@]}")
    install_missing
    version=$(dpkg-parsechangelog -S Version)
    out=$PWD/build-deb src=$PWD/build-deb/pisti-$version
    rm -rf "$out"
    mkdir -p "$src"
    tar --exclude-vcs --exclude='./build*' --exclude='./debian/.mixer-probe*' \
      --exclude='./debian/.ttf-probe*' -cf - . |
      tar -C "$src" -xf -
    export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
    echo "package: dpkg-buildpackage -us -uc (DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS)"
    (cd "$src" && PISTI_WERROR="${PISTI_WERROR:-OFF}" dpkg-buildpackage -us -uc) \
      > "$out/build.log" 2>&1 || { tail -n 80 "$out/build.log" >&2; exit 1; }
    arch=$(dpkg-architecture -qDEB_HOST_ARCH)
    ls "$out"/*.deb "$out"/*.dsc
    # Every tag but the informational ones fails, apart from the overrides in debian/.
    lintian -EvIL +pedantic --fail-on error,warning,pedantic --tag-display-limit 0 \
      "$out/pisti_${version}_$arch.changes"
    echo "lintian: no error, warning or pedantic tag (overrides: debian/*lintian-overrides)"
    root=$out/root
    for deb in "$out/pisti_${version}_$arch.deb" "$out/pisti-data_${version}_all.deb"; do
      dpkg-deb -x "$deb" "$root"
    done
    # Every check but control-flow integrity, which no Debian 12 binary passes: glibc's start
    # files there carry no CET marker, so the linked result has none (the game's own code is
    # built with -fcf-protection all the same).
    hardening-check --nocfprotection "$root/usr/games/pisti"
    if grep -rlF -e "$out" -e "$PWD/" "$root"; then
      echo "package: a path of this machine is in the files above" >&2
      exit 1
    fi
    # The font links point into the font packages, as installed on this machine.
    while read -r link; do
      target=$(realpath -m "/${link#"$root"/}/../$(readlink "$link")")
      [ -f "$target" ] || { echo "package: ${link#"$root"} -> $target: no such file" >&2; exit 1; }
    done < <(find "$root" -type l)
    # The autopkgtests on the unpacked tree, its font links resolved against this machine.
    ln -s /usr/share/fonts "$root/usr/share/fonts"
    for t in headless-match window-landing; do
      mkdir -p "$out/autopkgtest/$t"
      PISTI="$root/usr/games/pisti" AUTOPKGTEST_TMP="$out/autopkgtest/$t" \
        sh "$src/debian/tests/$t" || { echo "package: autopkgtest $t failed" >&2; exit 1; }
    done
    echo "package: build-deb/pisti_${version}_$arch.deb and pisti-data_${version}_all.deb checked"
    ;;
  fuzz)
    # Each target in turn, seeded from the project's own scripts, screens and profiles; what it
    # finds stays in build-fuzz/corpus, a crash in build-fuzz/crashes (and fails the run).
    # PISTI_FUZZ_SEED fixes libFuzzer's random seed (0, the default: a new one each run).
    seconds=${1:-60}
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPISTI_WERROR="${PISTI_WERROR:-OFF}" -DPISTI_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j"$(nproc)" \
      --target pisti_fuzz_script pisti_fuzz_screen pisti_fuzz_profile
    mkdir -p build-fuzz/crashes
    for target in script screen profile; do
      case $target in
        script) seeds=(tests/scripts) dict=(-dict=fuzz/script.dict) max=() ;;
        # Large enough for screens nested past the loader's limit.
        screen) seeds=(assets/scenes fuzz/seeds/screen) dict=(-dict=fuzz/screen.dict)
          max=(-max_len=1048576) ;;
        profile) seeds=(fuzz/seeds/profile) dict=() max=(-max_len=262144) ;;
      esac
      mkdir -p "build-fuzz/corpus/$target"
      echo "fuzz: $target for $seconds s"
      log="build-fuzz/fuzz-$target.log" status=0
      "./build-fuzz/fuzz/pisti_fuzz_$target" -max_total_time="$seconds" -timeout=30 \
        -seed="${PISTI_FUZZ_SEED:-0}" \
        -print_final_stats=1 "${dict[@]}" "${max[@]}" -artifact_prefix="build-fuzz/crashes/$target-" \
        "build-fuzz/corpus/$target" "${seeds[@]}" >"$log" 2>&1 || status=$?
      grep -E "^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units)" "$log" || true
      if [ "$status" -ne 0 ]; then
        tail -n 60 "$log" >&2
        echo "fuzz: $target found a fault (input kept in build-fuzz/crashes)" >&2
        exit 1
      fi
    done
    ;;
  *)
    echo "usage: bash tools/run.sh play|test|clang|sanitize|package|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
