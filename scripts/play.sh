#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and plays it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DTORVIK_TESTS=OFF -DTORVIK_BENCH=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target torvik
exec "$root/build/release/torvik" "$@"
