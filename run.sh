#!/usr/bin/env bash
# Builds the configurator (installing what it needs) and starts it.
#   ./run.sh          the program
#   ./run.sh --demo   the program with a simulated terminal and ESP8266 behind it
set -euo pipefail
cd "$(dirname "$0")"
demo=false
if [ "${1:-}" = "--demo" ]; then demo=true; fi
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! $demo; then
  cmake --build build --target zelpo-k-wifi-configurator
  exec build/zelpo-k-wifi-configurator
fi

cmake --build build --target zelpo-k-wifi-configurator wifi-module-sim

# The simulator publishes itself as the maker's USB bridge on a virtual port. On a first
# start the settings file is written with USB auto-detection on, so the window finds it;
# later starts keep the operator's settings and the simulator takes the stored port.
settings=build/Zelpo_K_WIFI_Configurator.cfg
port=100
if [ -e "$settings" ]; then
  stored=$(dd if="$settings" bs=1 skip=100 count=100 status=none | LC_ALL=C tr -c '0-9' ' ' |
           awk '{print $1}')
  if [ -n "$stored" ] && [ "$stored" -ge 1 ] && [ "$stored" -le 255 ]; then port=$stored; fi
else
  scripts/write-demo-settings.sh "$settings" "$port"
fi

log=$(mktemp)
build/wifi-module-sim --module esp8266 --com "$port" \
  --description "ZELPO-K USB to UART Bridge Controller" >"$log" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 100); do
  grep -q ' -> ' "$log" && break
  kill -0 "$sim" 2>/dev/null || { echo "run.sh: the simulator did not start" >&2; exit 1; }
  sleep 0.1
done
grep -q ' -> ' "$log" || { echo "run.sh: the simulator did not publish its port" >&2; exit 1; }
echo "Simulator: $(cat "$log")"
build/zelpo-k-wifi-configurator
