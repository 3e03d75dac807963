#!/usr/bin/env bash
# Installs what is missing (Debian 12 packages), builds, then plays or tests.
#   bash tools/run.sh play [game options...]   build and start the game
#   bash tools/run.sh test                     build and run every test
#   bash tools/run.sh clang                    the same with Clang
#   bash tools/run.sh package                  build pisti_VERSION_ARCH.deb and check it
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config python3 git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  librsvg2-bin fontconfig fonts-dejavu-core fonts-roboto fonts-bebas-neue
  xvfb xauth xdotool clang desktop-file-utils appstream
)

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
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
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
      ctest --output-on-failure -j"$(nproc)")
    ;;
  package)
    # Debian's layout for games: /usr/games/pisti, fonts linked to the font packages.
    PACKAGES=(lintian dpkg-dev)
    install_missing
    build build -DCMAKE_INSTALL_BINDIR=games -DPISTI_SYSTEM_FONTS=ON
    (cd build && rm -f pisti_*.deb && cpack -G DEB >/dev/null && ls pisti_*.deb)
    lintian --info build/pisti_*.deb
    ;;
  *)
    echo "usage: bash tools/run.sh play|test|clang|sanitize|package" >&2
    exit 2
    ;;
esac
