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
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}
run "$root/build/release" -DCMAKE_BUILD_TYPE=Release
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DTORVIK_SANITIZE=ON -DTORVIK_BENCH=OFF
