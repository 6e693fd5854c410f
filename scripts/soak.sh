#!/usr/bin/env bash
# Plays the city for hours under the sanitized build: driving, crashing, getting in and out, the
# garage, buying, ad pauses, with traffic and pedestrians about. Samples the game's memory every
# minute, ends it by SIGTERM and fails on a sanitizer report, on memory growth past the bound, on a
# store write the save lost, or on a run that stopped doing what the script says.
#   scripts/soak.sh [--hours H | --minutes M] [--build DIR] [--out DIR]
# Not part of the test suite: a long run's figures go in its notes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# RSS at the end may stand at most this far above RSS after the warm-up. Under ASan the resident
# size climbs in the first minutes while the quarantine of freed blocks (256 MB by default) and the
# allocator's per-size caches fill, then levels off; the city's own pools (traffic, pedestrians,
# coins) are bounded by design. On the plateau single samples still swing by some 50 MB (each
# cycle's state dump is a burst of large blocks), so both ends are the median of five samples in a
# long run. A leak of one small block a frame comes to some 40 MB an hour at this build's frame
# rate (100 to 150 frames a second), which passes the bound within a two-hour run.
bound_mb=64
warmup_minutes=10  # runs of at least twice this; a shorter run's warm-up is its first quarter
window=5           # samples in each end's median, in runs of at least 20 minutes

minutes=120
build="$root/build/asan"
out="$root/build/soak"
while (($#)); do
  case "$1" in
    --hours) minutes=$(awk -v h="${2:?--hours needs a number}" 'BEGIN { printf "%d", h * 60 + 0.5 }'); shift 2 ;;
    --minutes) minutes="${2:?--minutes needs a number}"; shift 2 ;;
    --build) build="${2:?--build needs a directory}"; shift 2 ;;
    --out) out="${2:?--out needs a directory}"; shift 2 ;;
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "soak.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
done
[[ "$minutes" =~ ^[0-9]+$ ]] && ((minutes >= 1)) || { echo "soak.sh: the run must last a whole number of minutes, 1 or more" >&2; exit 2; }
mkdir -p "$build"
build="$(cd "$build" && pwd)"

# The sanitized build, when it is not there yet.
if [[ ! -x "$build/torvik" || ! -x "$build/soakcheck" ]]; then
  echo "soak: building the sanitized game in $build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTORVIK_SANITIZE=ON -DTORVIK_BENCH=OFF -DTORVIK_WERROR=ON >/dev/null
  cmake --build "$build" -j"$(nproc)" --target torvik soakcheck
fi
game="$build/torvik"
check="$build/soakcheck"

# A fresh output directory; one of ours is cleared, anything else is left alone.
if [[ -e "$out" && ! -e "$out/.soak" && -n "$(ls -A "$out" 2>/dev/null)" ]]; then
  echo "soak.sh: $out holds files that are not a soak's; choose another --out" >&2
  exit 2
fi
mkdir -p "$out"
out="$(cd "$out" && pwd)"
find "$out" -mindepth 1 -delete
touch "$out/.soak"
mkdir -p "$out/dumps" "$out/sanitizer" "$out/home"

# The script: the cycle again and again, each copy shifted by the cycle's length. The game's
# clock runs at its own speed (faster or slower than the wall's, and still under ads), so there
# are copies for a game running up to `speed` times real time; the run ends by the wall clock
# and a script that ran out fails it.
cycle="$root/scripts/soak_cycle.script"
length=$(awk '$1 == "#" && $2 == "cycle" { print $3; exit }' "$cycle")
[[ -n "$length" ]] || { echo "soak.sh: $cycle names no '# cycle LENGTH'" >&2; exit 2; }
start=3     # game seconds before the first cycle: the city settles
# The sanitized build plays at 1.5 to 2.5 times real time, the optimised one at some 13.
speed=6
grep -qs '^TORVIK_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" || speed=30
cycles=$(awk -v m="$minutes" -v s="$speed" -v l="$length" 'BEGIN { printf "%d", m * 60 * s / l + 2 }')
script="$out/soak.script"
awk -v n="$cycles" -v l="$length" -v t0="$start" -v dumps="$out/dumps" '
  /^[ \t]*(#|$)/ { next }
  { lines[++count] = $0 }
  END {
    for (k = 0; k < n; ++k) {
      dump = k == 0 ? dumps "/first.json" : dumps "/cycle_" (k % 3) ".json"
      for (i = 1; i <= count; ++i) {
        line = lines[i]
        split(line, w, /[ \t]+/)
        rest = line
        sub(/^[ \t]*at[ \t]+[^ \t]+[ \t]+/, "", rest)
        gsub(/@DUMP@/, dump, rest)
        printf "at %.2f %s\n", t0 + k * l + w[2], rest
      }
    }
  }' "$cycle" > "$script"
script_end=$(awk -v n="$cycles" -v l="$length" -v t0="$start" 'BEGIN { print t0 + n * l }')

# Ads stay on screen two seconds, so each one is a real pause of the game's clock.
printf '{"ads": {"simulated": {"showSeconds": 2}}}\n' > "$out/settings.json"
# Nothing in this scene writes the store: a start on it reads the save back as it stands.
printf '{"scene": "soak_empty", "objects": []}\n' > "$out/empty_scene.json"

export HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_DATA_HOME="$out/home/data"
export TORVIK_ASSETS="${TORVIK_ASSETS:-$root/assets}"
unset LC_ALL LC_MESSAGES
# The game reads its language from LANG; given to it alone (this shell may lack the locale).
game_env=(env LANG=en_US.UTF-8)
# ASan's and LSan's reports land in files of their own under sanitizer/; UBSan's go to the game's
# stderr (the combined runtime leaves its log_path aside), where the check below looks for them.
# Both stop the game at their first report (the build does not recover from UBSan's).
export ASAN_OPTIONS="log_path=$out/sanitizer/asan:detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="log_path=$out/sanitizer/ubsan:print_stacktrace=1:halt_on_error=1"

echo "soak: $minutes minutes, $cycles cycles of $length game seconds scripted, output in $out"
began=$(date +%s)
"${game_env[@]}" "$game" --headless --scene 2 --save "$out/save.db" --settings "$out/settings.json" --script "$script" \
  --seconds 100000000 --dump "$out/final.json" >"$out/game.out" 2>"$out/game.err" &
pid=$!
echo "soak: game pid $pid, started $(date -u '+%F %T') UTC"

memory="$out/memory.csv"
# With the game's progress as of the latest cycle's dump: a clock that stands still shows there.
echo "minute,elapsed_s,rss_kb,hwm_kb,dump_frame,dump_game_s" > "$memory"
sample() {  # minute
  local rss hwm latest progress
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 0
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 0
  [[ -n "$rss" ]] || return 0
  latest=$(ls -t "$out"/dumps/*.json 2>/dev/null | head -1)
  [[ -n "$latest" ]] && progress=$("$check" info "$latest" 2>/dev/null | tr ' ' ',') || progress=","
  echo "$1,$(($(date +%s) - began)),$rss,$hwm,$progress" >> "$memory"
}
died=0
for ((m = 1; m <= minutes; ++m)); do
  while (($(date +%s) < began + m * 60)); do
    if ! kill -0 "$pid" 2>/dev/null; then died=1; break 2; fi
    sleep 2
  done
  sample "$m"
done

failures=()
if ((died)); then
  wait "$pid" && rc=0 || rc=$?
  failures+=("the game ended by itself after $(($(date +%s) - began)) s with code $rc")
else
  kill -TERM "$pid"
  # The quit steps, the store's flush and the leak check at exit take a while under ASan.
  for ((i = 0; i < 600; ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    failures+=("the game did not end within 300 s of SIGTERM")
  fi
  wait "$pid" && rc=0 || rc=$?
  ((rc == 0)) || failures+=("the game ended with code $rc after SIGTERM")
fi
ended=$(date +%s)

# (a) Memory growth after the warm-up.
samples=$(($(wc -l < "$memory") - 1))
if ((samples == 0)); then
  failures+=("no memory samples")
  mem_summary="no samples"
else
  warm_minute=$((minutes / 4 > 1 ? minutes / 4 : 1)) k=1
  ((minutes >= 2 * warmup_minutes)) && warm_minute=$warmup_minutes k=$window
  read -r first warm last max <<<"$(awk -F, -v w="$warm_minute" -v k="$k" '
    function median(from, n,   i, j, t, v) {
      for (i = 0; i < n; ++i) v[i] = rss[from + i]
      for (i = 1; i < n; ++i) for (j = i; j > 0 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return v[int(n / 2)]
    }
    BEGIN { n = 0 }
    NR > 1 { rss[n] = $3; minute[n] = $1; ++n; if ($4 > max) max = $4 }
    END {
      for (wi = 0; wi < n - 1 && minute[wi] < w; ++wi) {}
      if (wi + k > n) k = 1
      print rss[0], median(wi, k), median(n - k, k), max
    }' "$memory")"
  growth_kb=$((last - warm))
  mem_summary=$(awk -v f="$first" -v w="$warm" -v l="$last" -v m="$max" -v g="$growth_kb" -v b="$bound_mb" -v wm="$warm_minute" -v k="$k" \
    'BEGIN { printf "RSS first %.0f MB, after %d min %.0f MB, at the end %.0f MB (medians of %d), peak %.0f MB; growth %+.1f MB (bound %d MB)",
             f / 1024, wm, w / 1024, l / 1024, k, m / 1024, g / 1024, b }')
  ((growth_kb <= bound_mb * 1024)) || failures+=("memory grew $((growth_kb / 1024)) MB after the warm-up, past the bound of $bound_mb MB")
fi

# (b) No lost store write: the final dump's store against a fresh start's reading of the save.
frames=? game_time=? store_summary="not compared"
if [[ -s "$out/final.json" ]]; then
  read -r frames game_time <<<"$("$check" info "$out/final.json")"
  "${game_env[@]}" "$game" --headless --scene "$out/empty_scene.json" --save "$out/save.db" --seconds 0 \
    --dump "$out/reread.json" >"$out/reread.out" 2>"$out/reread.err" && rr=0 || rr=$?
  if ((rr != 0)); then
    failures+=("the fresh start on the save ended with code $rr (see $out/reread.err)")
  else
    first_arg=()
    [[ -s "$out/dumps/cycle_1.json" && -s "$out/dumps/first.json" ]] && first_arg=("$out/dumps/first.json")
    if store_summary=$("$check" store "$out/final.json" "$out/reread.json" "${first_arg[@]}" 2>&1); then :; else
      failures+=("the store check failed")
    fi
  fi
  # A run that outlived its script played nothing at the end.
  if awk -v t="$game_time" -v e="$script_end" 'BEGIN { exit !(t >= e) }'; then
    failures+=("the game clock ($game_time s) passed the script's end ($script_end s)")
  fi
else
  failures+=("no final dump")
fi
# (c) Sanitizer reports, of the run or of the fresh start: files under sanitizer/, or words of one
# in the game's output.
reports=$(find "$out/sanitizer" -type f | wc -l)
((reports == 0)) || failures+=("$reports sanitizer report file(s): $(find "$out/sanitizer" -type f | tr '\n' ' ')")
said=$(grep -lE 'ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:' "$out/game.out" "$out/game.err" \
  "$out/reread.out" "$out/reread.err" 2>/dev/null || true)
if [[ -n "$said" ]]; then
  reports=$((reports + $(wc -l <<<"$said")))
  failures+=("a sanitizer report in $(tr '\n' ' ' <<<"$said")")
fi

# The game's own account of its log: an error there (a script line whose selector found nothing,
# a component that failed) means the run was not the one the script describes.
log_errors=$(sed -n 's/^ *log lines .*(\([0-9]*\) errors\{0,1\}).*/\1/p' "$out/game.out")
if [[ -z "$log_errors" ]]; then
  failures+=("the game printed no account of its run")
elif ((log_errors > 0)); then
  failures+=("$log_errors error(s) in the game's log (the final dump's log holds the latest)")
fi
cycles_done=$(awk -v t="$game_time" -v l="$length" -v t0="$start" 'BEGIN { if (t == "?") print "?"; else printf "%d", (t - t0) / l }')

echo
echo "soak summary ($out)"
echo "  wall time:       $(((ended - began) / 60)) min $(((ended - began) % 60)) s (asked $minutes min)"
echo "  frames:          $frames, game time $game_time s ($(awk -v g="$game_time" -v w="$((ended - began))" 'BEGIN { if (g == "?" || w == 0) print "?"; else printf "%.2f", g / w }')x the wall clock), cycles $cycles_done of $length s"
echo "  memory:          $mem_summary, $samples samples in memory.csv"
echo "  sanitizers:      $reports report(s); game log errors: ${log_errors:-?}"
echo "  store:           $store_summary" | sed '2,$s/^/                   /'
if ((${#failures[@]})); then
  echo "FAILED:"
  printf '  - %s\n' "${failures[@]}"
  exit 1
fi
echo "PASSED"
