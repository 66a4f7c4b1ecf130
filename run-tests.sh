#!/usr/bin/env bash
# Builds the program and its tests and runs them, in four stages:
#   1. the release build, warnings as errors, every test through CTest;
#   2. the sanitizer build (clang; address, undefined behaviour and
#      float-to-integer overflow, stopping at the first report), every test
#      again, with the fuzz programs of the input readers;
#   3. each fuzz program for its share of time (seconds to a minute) from its
#      seed inputs (fuzz/corpus/) and kept inputs (fuzz/grown/), two at once;
#   4. the workflow through a one-node Slurm cluster that its test starts and
#      stops (scripts/slurm-local.sh).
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

begin_stage "1/4 release build and tests"
# Warnings are errors: a build that warns is not finished.
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Release -DMORTAVEL_BUILD_TESTS=ON \
  -DMORTAVEL_WERROR=ON >/dev/null
cmake --build build-tests -j2
# The tests that start their own Slurm cluster have a stage of their own
# (stage 4, or ctest -L slurm).
ctest --test-dir build-tests --output-on-failure -j2 -LE slurm
end_stage "1/4 release build and tests"

if $quick; then
  exit 0
fi

begin_stage "2/4 sanitizer build and tests"
# One clang build serves both stages: every object carries the sanitizers
# and the fuzzers' coverage; the tests link their own main, the fuzz
# programs libFuzzer's.
CC=clang CXX=clang++ cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORTAVEL_BUILD_TESTS=ON -DMORTAVEL_WERROR=ON -DMORTAVEL_FUZZ=ON >/dev/null
cmake --build build-san -j2
# One OpenBLAS thread per test: two tests share the two cores, and the first
# stage has already run every test with the library's own thread count.
OPENBLAS_NUM_THREADS=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-san --output-on-failure -j2 -LE slurm
end_stage "2/4 sanitizer build and tests"

begin_stage "3/4 fuzzing the input readers"
# Each program starts from its seeds (fuzz/corpus/) and from the inputs that
# longer runs of it kept for new coverage (fuzz/grown/), so a short run begins
# where the coverage of a long one ends; two run at a time, one per core.
# New inputs go to a scratch folder, never into the kept ones; a finding
# (crash, sanitizer report, exception other than the readers' own, input
# slower than 25 s, more than 2 GB) is saved under build-san/fuzz-findings/.
findings=build-san/fuzz-findings
rm -rf build-san/fuzz-work
mkdir -p build-san/fuzz-work "$findings"
fuzz_one() {
  local name=$1 seconds=$2
  local log="build-san/fuzz-work/$name.log"
  local kept=()
  [[ -d "fuzz/grown/$name" ]] && kept+=("fuzz/grown/$name")
  mkdir -p "build-san/fuzz-work/$name"
  if build-san/fuzz/"$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$name-" \
      "build-san/fuzz-work/$name" "fuzz/corpus/$name" "${kept[@]}" >"$log" 2>&1; then
    echo "$name: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$') inputs in $seconds s, no finding"
  else
    echo "$name: FINDING (log $log)"
    tail -n 40 "$log"
    return 1
  fi
}
# Seconds per program, by what its edge coverage still gained in a minute
# from the kept inputs (measured: subunit files none, bead and PDB files 2
# edges, PIXBIT 4, main data file 7, density maps 9, dipoles 11, gzipped
# structures 18, mmCIF 22).
# The kept inputs alone cover more than a minute from the seeds did.
declare -A fuzz_seconds=(
  [bead_file_fuzz]=20 [pdb_fuzz]=20 [pixbit_fuzz]=25 [main_data_fuzz]=30
  [density_map_fuzz]=30 [dipoles_fuzz]=30 [subunit_file_fuzz]=20
  [mmcif_fuzz]=45 [structure_file_fuzz]=45 [gather_fuzz]=20
)
failed=()
declare -A running=()
for seeds in fuzz/corpus/*_fuzz; do
  name=$(basename "$seeds")
  if ((${#running[@]} >= 2)); then
    status=0
    wait -n -p done_pid || status=$?
    ((status == 0)) || failed+=("${running[$done_pid]}")
    unset "running[$done_pid]"
  fi
  fuzz_one "$name" "${fuzz_seconds[$name]:-60}" &
  running[$!]=$name
done
for pid in "${!running[@]}"; do
  wait "$pid" || failed+=("${running[$pid]}")
done
if ((${#failed[@]})); then
  echo "=== fuzzing found faults in: ${failed[*]}; the inputs are in $findings/" >&2
  exit 1
fi
end_stage "3/4 fuzzing the input readers"

begin_stage "4/4 workflow through Slurm"
export SLURM_LOCAL_DIR=$PWD/build-tests/slurm-local
# Stopped here too, should the test itself be killed; the logs stay.
trap 'scripts/slurm-local.sh stop' EXIT
# Snakemake's Slurm route reads USER, which CI does not set.
USER=$(id -un) ctest --test-dir build-tests --output-on-failure -L slurm
end_stage "4/4 workflow through Slurm"
