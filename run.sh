#!/usr/bin/env bash
# Builds the configurator (installing what it needs) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zelpo-k-wifi-configurator
exec build/zelpo-k-wifi-configurator
