#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments of the play-through and checks after each kill
# that the save opens, passes SQLite's integrity check, holds every value set more than 50 ms
# before the kill, and that the next start is clean. Builds the game and the harness if needed.
#
#   scripts/killpoints.sh [--rounds N] [--seed S] [--build DIR] [--script FILE] [--jobs J]
#                         [harness options: --keep, --work DIR, --margin-ms MS, ...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds=300
seed=1
build="$root/build/release"
script="$root/scripts/playthrough.script"
jobs=2
extra=()
while (($#)); do
  case "$1" in
    --rounds|--seed|--build|--script|--jobs)
      if (($# < 2)); then echo "killpoints.sh: $1 needs a value" >&2; exit 2; fi
      case "$1" in
        --rounds) rounds="$2" ;; --seed) seed="$2" ;; --build) build="$2" ;;
        --script) script="$2" ;; --jobs) jobs="$2" ;;
      esac
      shift 2 ;;
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) extra+=("$1"); shift ;;
  esac
done
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTORVIK_TESTS=OFF -DTORVIK_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target torvik killpoints >/dev/null
export TORVIK_ASSETS="${TORVIK_ASSETS:-$root/assets}"
exec "$build/killpoints" --torvik "$build/torvik" --script "$script" --rounds "$rounds" --seed "$seed" \
  --jobs "$jobs" ${extra[@]+"${extra[@]}"}
