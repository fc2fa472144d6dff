#!/usr/bin/env bash
# Measures how light the program is on the machine and prints one table: measure, value,
# target, pass/fail. Not part of the tests (the figures depend on the machine and its load).
#   scripts/bench.sh [IDLE_SECONDS]     (default 60)
#
# Builds build-bench (RelWithDebInfo, -DZELPO_BENCH=ON), starts wifi-module-sim (a terminal
# with an ESP8266, published as the maker's USB bridge) in a private runtime directory, puts a
# copy of the window program beside a settings file that finds it, and runs:
#   (a) window_program idle   CPU of the window over IDLE_SECONDS, polling, no operation
#   (b) window_program read   CPU over one whole read (from the click to the result)
#   (c) com_port_delivery     CPU per received byte, 115200 baud stream, Qt loop
#   (d) window_program read   peak resident memory (VmHWM) at the end of the read
#   (e) window_program start  the real program started 5 times: median time from the
#                             start of the process to the window's first paint
#   (f) window_program latency how late the window's loop runs a task posted from another
#                             thread every ~7 ms: worst over 30 s of polling, a whole read,
#                             a whole write and a port reopen (medians printed below)
# (a), (b) and (d) need the poll and read buttons pressed, which nothing outside an
# offscreen window can do: they run the program's own window in the bench process (see
# bench/window_program.cpp).
# Exit status: 0 when every target is met, 1 when one is missed, 2 when a measure failed.
set -euo pipefail
cd "$(dirname "$0")/.."
idle_seconds=${1:-60}
build=build-bench

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELPO_BENCH=ON \
  -DZELPO_GUI=ON >/dev/null
cmake --build "$build" -j 2 --target zelpo-k-wifi-configurator wifi-module-sim \
  com_port_delivery window_program >/dev/null

work=$(mktemp -d /tmp/zelpo-bench-XXXXXX)
sim=""
cleanup() {
  if [ -n "$sim" ]; then kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A runtime directory of our own: the simulator's port is the only one the program sees.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
port=100

source scripts/start-simulator.sh
start_simulator "$build" "$port" "$work/sim.log" 2>"$work/sim.err" || {
  echo "bench.sh: $(cat "$work/sim.err")" >&2
  exit 2
}

mkdir "$work/program"
cp "$build/zelpo-k-wifi-configurator" "$build/Zelpo_K_WIFI_Presets.cfg" "$work/program/"
settings="$work/program/Zelpo_K_WIFI_Configurator.cfg"
scripts/write-demo-settings.sh "$settings" "$port"

results="$work/results"
run() {
  echo "bench.sh: $*" >&2
  # The offscreen platform's note about size hints is noise here.
  "$@" 2> >(grep -v 'propagateSizeHints' >&2) | grep '^RESULT ' >>"$results" ||
    { echo "bench.sh: failed: $*" >&2; exit 2; }
}
run "$build/window_program" start "$work/program/zelpo-k-wifi-configurator" 5
run "$build/window_program" idle "$settings" "$idle_seconds"
run "$build/window_program" read "$settings"
run "$build/window_program" latency "$settings" 30
echo "bench.sh: $build/com_port_delivery" >&2
"$build/com_port_delivery" >"$work/delivery.txt"
# The window's own event loop, at 115200 baud in the 1 ms chunks a USB bridge delivers.
awk '$1 == "QtHost" && /1 ms chunks/ { print "RESULT delivery_us_per_byte", $NF }' \
  "$work/delivery.txt" >>"$results"

value() { awk -v k="$1" '$2 == k { print $3 }' "$results"; }

status=0
printf '%-52s %12s %10s  %s\n' "measure" "value" "target" "result"
row() {  # label, value, unit, limit
  local verdict
  if [ -z "$2" ]; then
    verdict="no value"; status=2
  elif awk -v v="$2" -v l="$4" 'BEGIN { exit !(v < l) }'; then
    verdict="pass"
  else
    verdict="FAIL"; [ "$status" -eq 0 ] && status=1
  fi
  printf '%-52s %12s %10s  %s\n' "$1" "$2 $3" "< $4 $3" "$verdict"
}
row "(a) CPU, polling, no operation, ${idle_seconds} s (% of a core)" "$(value idle_cpu_percent)" "%" 1
row "(b) CPU over a whole read (% of a core)" "$(value read_cpu_percent)" "%" 2
row "(c) CPU per received byte at 115200 baud" "$(value delivery_us_per_byte)" "us" 10
row "(d) peak resident memory through a read" "$(value read_peak_rss_mb)" "MB" 80
row "(e) start to main window shown (median of 5)" "$(value start_to_window_s)" "s" 0.5
for phase in polling read write reopen; do
  row "(f) UI loop latency, worst, $phase" "$(value latency_${phase}_worst_ms)" "ms" 16
done
echo
echo "read: $(value read_wall_s) s, $(value read_cpu_ms) ms of CPU;" \
     "slowest start: $(value start_to_window_max_s) s"
echo "UI loop latency, median: polling $(value latency_polling_median_ms) ms, read" \
     "$(value latency_read_median_ms) ms, write $(value latency_write_median_ms) ms," \
     "reopen $(value latency_reopen_median_ms) ms"
exit "$status"
