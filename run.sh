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
sim=""
trap 'if [ -n "$sim" ]; then kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; fi; rm -f "$log"' EXIT
source scripts/start-simulator.sh
start_simulator build "$port" "$log" || exit 1
echo "Simulator: $(cat "$log")"
build/zelpo-k-wifi-configurator
