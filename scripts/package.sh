#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and makes its Debian package; prints the
# package's path. Install it with: apt install ./build/release/torvik_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTORVIK_TESTS=OFF -DTORVIK_BENCH=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/torvik_*.deb
