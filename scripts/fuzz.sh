#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer+UBSan) in build-fuzz, runs each
# fuzzer for a while on its corpus, then replays every kept crashing input and seed.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]     (default 600)
#
# Seeds are fuzz/corpus/<target>/ (read only); what a run adds goes to
# build-fuzz/fuzz/corpus/<target>/ and is kept for the next run. A crash, leak or hang
# leaves its input in build-fuzz/fuzz/artifacts/<target>/ and the log beside it; once
# fixed, copy the input to fuzz/regressions/<target>/ so that the tests replay it.
# Exit status: 0 when every fuzzer ran clean and every kept input replays clean.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=build-fuzz

targets=()
for source in fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELPO_GUI=OFF -DZELPO_FUZZ=ON >/dev/null
cmake --build "$build" -j 2 --target "${targets[@]}"

failed=()
for target in "${targets[@]}"; do
  corpus="$build/fuzz/corpus/$target"
  artifacts="$build/fuzz/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  seeds=(fuzz/corpus/"$target")
  [ -d "fuzz/regressions/$target" ] && seeds+=("fuzz/regressions/$target")
  log="$artifacts/fuzz.log"
  # -timeout: an input that takes seconds is a hang; -rss_limit_mb: one that eats memory.
  if "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" \
       >"$log" 2>&1; then
    runs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s, clean"
  else
    echo "fuzz: $target: FAILED; the input and the log are in $artifacts/" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" >&2 || tail -n 30 "$log" >&2
    failed+=("$target")
  fi
done

ctest --test-dir "$build" -L fuzz --output-on-failure
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: found something in: ${failed[*]}" >&2
  exit 1
fi
