#!/usr/bin/env bash
# "read --port all" over four simulated terminals (an ESP8266, a BW16, a NINA-W and an
# SPWF04 behind them, each published as the maker's USB bridge) against one read of each
# alone. Prints one table: the single reads, the read of all four, and its ratio to the
# slowest single read (target: under 1.5). Not part of the tests: the figures depend on
# the machine and its load.
#   scripts/bench-all-ports.sh [BUILD_DIR]     (default build)
# Exit status: 0 when the target is met, 1 when missed, 2 when a read failed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j 2 --target zelpo-k-wifi-cli wifi-module-sim >/dev/null

work=$(mktemp -d /tmp/zelpo-bench-all-XXXXXX)
sims=()
cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

modules=(esp8266 bw16 nina-w spwf04)
for i in "${!modules[@]}"; do
  port=$((110 + i))
  "$build/wifi-module-sim" --module "${modules[$i]}" --com "$port" --serial $((500001 + i)) \
    >"$work/sim$port.log" 2>&1 &
  sims+=($!)
  for _ in $(seq 100); do grep -q ' -> ' "$work/sim$port.log" && break; sleep 0.1; done
done

seconds() {  # the wall time of a command, in seconds with milliseconds
  local start end
  start=$(date +%s%N)
  "$@" >"$work/out" 2>"$work/err" || { echo "bench-all-ports.sh: failed: $*" >&2; cat "$work/err" >&2; exit 2; }
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / 1000000000" | bc
}

cli=("$build/zelpo-k-wifi-cli" read --speed 115200)
printf '| read | seconds |\n|---|---|\n'
slowest=0
for i in "${!modules[@]}"; do
  t=$(seconds "${cli[@]}" --port "COM$((110 + i))")
  printf '| COM%d alone (%s) | %s |\n' $((110 + i)) "${modules[$i]}" "$t"
  if [ "$(echo "$t > $slowest" | bc)" = 1 ]; then slowest=$t; fi
done
all=$(seconds "${cli[@]}" --port all)
printf '| --port all, four terminals at once | %s |\n' "$all"
ratio=$(echo "scale=2; $all / $slowest" | bc)
printf '| ratio to the slowest single read | %s (target < 1.5) |\n' "$ratio"
[ "$(echo "$ratio < 1.5" | bc)" = 1 ]
