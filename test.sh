#!/usr/bin/env bash
# Builds and runs every test: a plain build and the Debian package built from it, then
# AddressSanitizer+UBSan, then ThreadSanitizer. Installs what it needs on a fresh Debian machine.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs=$(nproc)
# The tests spend most of their time waiting on timers and pseudo-terminals, not on the
# CPU: three at a time per core keeps the machine busy without starving any of them.
test_jobs=$((jobs * 3))
export QT_QPA_PLATFORM=offscreen
# Compiler cache: paths below the checkout enter its hash relative to it, so a fresh
# checkout elsewhere on the same machine reuses what an earlier build compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$test_jobs"
}

# Line tables (-g1) are all a sanitizer report or a backtrace needs, and build a fifth
# faster than full debug information.
optimised=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
run_suite build "${optimised[@]}"
# The Debian package, built (a release build of the three programs in build-package/) and
# checked as installed programs: file list, lintian, the programs unpacked from it.
scripts/check-package.sh
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1" -DZELPO_ASAN=ON
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  run_suite build-tsan "${optimised[@]}" -DZELPO_TSAN=ON

# A short run of every fuzzer (about a minute in all), then the replay of every kept input.
scripts/fuzz.sh 15
