#!/usr/bin/env bash
# The Windows build and its tests under Wine: the core, the command line and the Windows
# unit tests cross-built with mingw-w64 into build-win/, the unit tests run under Wine, then
# the command line's .exe driven against the simulator (tests/wine/, built in build/ with
# the rest of the Linux tests). Run by test.sh after the Linux suites.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
optimised=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DZELPO_GUI=OFF "${optimised[@]}" >/dev/null
cmake --build build-win -j "$jobs"

# A private prefix in the build tree, made once; no Mono or Gecko prompts, no debug noise.
export WINEPREFIX="$PWD/build-win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# A display of its own, from before the prefix's desktop starts: without one Wine makes no
# windows, and the device watcher is one (hidden).
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"
rm -f "$display_file"
# One server for the whole run, ended with it: a server that exits when idle can be
# joined by the next test's processes as it goes, and they hang. What it prints (a dump of
# its objects when a pseudo-terminal it holds hangs up) goes to a file of the build.
wineserver --persistent 2>build-win/wineserver.log
trap 'wineserver --kill || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
# Made, or started, before any test: the tests' own processes must not be the ones that
# bring up the prefix's services (an exe that did so did not return under ctest).
if [ ! -d "$WINEPREFIX/dosdevices" ]; then
  wine wineboot --init >/dev/null 2>&1
else
  wine wineboot >/dev/null 2>&1
fi

ctest --test-dir build-win --output-on-failure

cmake -S . -B build "-DZELPO_WINDOWS_CLI=$PWD/build-win/zelpo-k-wifi-cli.exe" \
  "-DZELPO_WINEPREFIX=$WINEPREFIX" >/dev/null
cmake --build build -j "$jobs" --target wine_cli_tests
# Each case waits on the module's real timing, not on the CPU: all at once.
ctest --test-dir build -R 'WineCli' --output-on-failure -j 5
