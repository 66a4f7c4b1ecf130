#!/usr/bin/env bash
# Builds the program and its tests and runs them, in three stages:
#   1. the release build, warnings as errors, every test through CTest;
#   2. the sanitizer build (clang; address, undefined behaviour and
#      float-to-integer overflow, stopping at the first report), every test
#      again, with the fuzz programs of the input readers;
#   3. each fuzz program for 60 s from its seed inputs (fuzz/corpus/).
# Any failure, sanitizer report or fuzz finding fails the whole command.
# Usage: ./run-tests.sh [--quick]     --quick: stage 1 only, for developers
set -euo pipefail
cd "$(dirname "$0")"

quick=false
case "${1:-}" in
  "") ;;
  --quick) quick=true ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

scripts/install-deps.sh --tests

stage_start=$SECONDS
begin_stage() {
  stage_start=$SECONDS
  echo "=== $1"
}
end_stage() {
  echo "=== $1: passed in $((SECONDS - stage_start)) s"
}

begin_stage "1/3 release build and tests"
# Warnings are errors: a build that warns is not finished.
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Release -DMORTAVEL_BUILD_TESTS=ON \
  -DMORTAVEL_WERROR=ON >/dev/null
cmake --build build-tests -j2
ctest --test-dir build-tests --output-on-failure -j2
end_stage "1/3 release build and tests"

if $quick; then
  exit 0
fi

begin_stage "2/3 sanitizer build and tests"
# One clang build serves both stages: every object carries the sanitizers
# and the fuzzers' coverage; the tests link their own main, the fuzz
# programs libFuzzer's.
CC=clang CXX=clang++ cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORTAVEL_BUILD_TESTS=ON -DMORTAVEL_WERROR=ON -DMORTAVEL_FUZZ=ON >/dev/null
cmake --build build-san -j2
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-san --output-on-failure -j2
end_stage "2/3 sanitizer build and tests"

begin_stage "3/3 fuzzing the input readers"
# New inputs go to a scratch folder, never into the kept seeds; a finding
# (crash, sanitizer report, exception other than the readers' own, input
# slower than 25 s, more than 2 GB) is saved under build-san/fuzz-findings/.
findings=build-san/fuzz-findings
rm -rf build-san/fuzz-work
mkdir -p build-san/fuzz-work "$findings"
failed=()
for seeds in fuzz/corpus/*_fuzz; do
  name=$(basename "$seeds")
  mkdir -p "build-san/fuzz-work/$name"
  log="build-san/fuzz-work/$name.log"
  if build-san/fuzz/"$name" -max_total_time=60 -timeout=25 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$name-" \
      "build-san/fuzz-work/$name" "$seeds" >"$log" 2>&1; then
    echo "$name: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$') inputs, no finding"
  else
    echo "$name: FINDING (log $log)"
    tail -n 40 "$log"
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "=== fuzzing found faults in: ${failed[*]}; the inputs are in $findings/" >&2
  exit 1
fi
end_stage "3/3 fuzzing the input readers"
