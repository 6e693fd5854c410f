#!/usr/bin/env bash
# Replays scripts/playthrough.script: the whole game from the boot splash to the quit, on a fresh
# save in DIR. Headless by default; --window plays it in the window (under xvfb-run when there is
# no display), with DIR as the current directory so the screenshots land in DIR/shots/.
#   scripts/playthrough.sh [--window] [--out DIR] [--build DIR] [-- TORVIK OPTIONS...]
# The run reaches no network and ads close by themselves (TORVIK_OFFLINE=1) unless TORVIK_OFFLINE
# is set already: with TORVIK_OFFLINE=0 a window run shows the simulated ads, and the script
# waits under an interstitial until it is closed (Esc, once its close button shows).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
window=0
out="$root/build/playthrough"
build="$root/build"
extra=()
usage() { sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; }
while [ $# -gt 0 ]; do
  case "$1" in
    --window) window=1 ;;
    --out) out="${2:?--out needs a folder}"; shift ;;
    --build) build="${2:?--build needs a folder}"; shift ;;
    --help|-h) usage; exit 0 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "playthrough: unknown option '$1'" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
script="$root/scripts/playthrough.script"
# The game runs in the output folder: a relative build folder is taken from here first.
build="$(realpath -m "$build")"
torvik="$build/torvik"
if [ ! -x "$torvik" ]; then
  echo "playthrough: no $torvik, building it (Release)"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j"$(nproc)" --target torvik
fi
mkdir -p "$out"
out="$(cd "$out" && pwd)"
save="$out/save.db"
dump="$out/playthrough_final.json"
# A fresh save each time; the walkers' mesh beside it is only a cache and may stay.
rm -f "$save" "$save-wal" "$save-shm" "$dump" "$out"/playthrough_*.json
rm -rf "$out/shots"
mkdir -p "$out/shots"
export TORVIK_OFFLINE="${TORVIK_OFFLINE-1}"

run=("$torvik" --script "$script" --save "$save" --dump "$dump")
start=$(date +%s)
set +e
if [ "$window" = 0 ]; then
  (cd "$out" && "${run[@]}" --headless --seconds 400 "${extra[@]}")
  code=$?
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # Real seconds here: the script quits by itself long before.
  (cd "$out" && "${run[@]}" --seconds 900 "${extra[@]}")
  code=$?
else
  command -v xvfb-run >/dev/null || { echo "playthrough: no display and no xvfb-run (apt-get install xvfb xauth)" >&2; exit 2; }
  (cd "$out" && xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}" --window 1280x720 --seconds 900 "${extra[@]}")
  code=$?
fi
set -e
seconds=$(( $(date +%s) - start ))

echo "playthrough: exit code $code after ${seconds} s"
echo "  save   $save"
echo "  dump   $dump (and the script's own dumps beside it: $out/playthrough_*.json)"
[ "$window" = 1 ] && echo "  shots  $out/shots/ ($(ls "$out/shots" | wc -l) pictures)"
if [ "$code" -ne 0 ] || [ ! -f "$dump" ]; then
  echo "playthrough: the run failed" >&2
  exit 1
fi
if [ "$window" = 1 ]; then
  wanted=$(grep -c '^at [0-9.]* *screenshot ' "$script")
  made=$(ls "$out/shots" | wc -l)
  if [ "$made" -lt "$wanted" ]; then
    echo "playthrough: $made of the script's $wanted screenshots were written" >&2
    exit 1
  fi
fi

# The dump's store, one "key=value" a line (the dump writes each key's type and value on lines
# of their own).
stored() {
  awk '/^  "store": \{/ { s = 1; next }
       s && /^  \}/ { s = 0 }
       s && /^    "[^"]*": \{/ { k = $1; gsub(/[":]/, "", k) }
       s && /"value":/ { v = $0; sub(/^ *"value": */, "", v); gsub(/^"|"$/, "", v); print k "=" v }' "$dump"
}
declare -A store
while IFS='=' read -r k v; do store[$k]="$v"; done < <(stored)
value() { echo "${store[$1]:-${2:-none}}"; }
houses=()
names=("" "country house" "apartment" "dormitory")
for h in 1 2 3; do [ -n "${store[purchased_house${h}_save]:-}" ] && houses+=("${names[$h]}"); done
echo "  name     $(value playername_save) (character $(value sexual_character): 1 the man, 2 the woman)"
echo "  wallet   $(value moneys_save) money, $(value goldparts_save) gold parts"
echo "  packs    $(value secretpack_save) of 20, nitro $( [ -n "${store[nitro_unlocked]:-}" ] && echo unlocked || echo locked)"
echo "  upgrades power level $(value power_engine_lvl_save 0), top speed level $(value maxspeed_lvl_save 0)"
echo "  tuning   wheel set $(value my_wheels_save 1)"
echo "  houses   $( [ ${#houses[@]} -gt 0 ] && (IFS=,; echo "${houses[*]}") || echo none)"
echo "  terminal $( [ -n "${store[no_rating_save]:-}" ] && echo answered || echo "not answered")"

# What the play-through must have done; a run that missed any of it failed.
missing=()
for k in playername_save nearcarPrompt_save unlock_wheel3_save secretpack_save power_engine_lvl_save \
         wheel2_purchased_save purchased_house3_save no_rating_save; do
  [ -n "${store[$k]:-}" ] || missing+=("$k")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "playthrough: not stored: ${missing[*]}" >&2
  exit 1
fi
