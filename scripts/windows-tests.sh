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
# One server for the whole run, ended with it: a server that exits when idle can be
# joined by the next test's processes as it goes, and they hang.
wineserver --persistent
trap 'wineserver --kill || true' EXIT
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
ctest --test-dir build -R '^WineCli\.' --output-on-failure -j 5
