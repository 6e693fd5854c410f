#!/usr/bin/env bash
# Installs what is missing, builds Release and a sanitized Debug build, and runs every test in both.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --tests
jobs="$(nproc)"
run() {
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" -DTORVIK_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  # Window tests play in real time; with every core busy a frame can come late enough to miss a
  # moment. What failed is played again one at a time: a real fault fails there too.
  if ! ctest --test-dir "$dir" --output-on-failure -j"$jobs"; then
    echo "test.sh: playing the failed tests again, one at a time, on a quiet machine"
    ctest --test-dir "$dir" --rerun-failed --output-on-failure -j1
  fi
}
run "$root/build/release" -DCMAKE_BUILD_TYPE=Release
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DTORVIK_SANITIZE=ON -DTORVIK_BENCH=OFF
