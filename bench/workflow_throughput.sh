#!/usr/bin/env bash
# Throughput of the workflow's routes on N ubiquitin-sized cases (copies of
# tests/data/atoms/1ubq.pdb, four shells of 0.9 to 3 angstrom: about a second
# each), against the same cases run in one loop by one program:
#   loop      one `mortavel` with the N files (the program's own loop)
#   local 1   snakemake --cores 1
#   local 2   snakemake --cores 2
#   slurm     snakemake --slurm on a one-node cluster (scripts/slurm-local.sh),
#             ten cases to a job (chunk=10; slurm1: one case a job)
#   steps     the profile slurm-steps on the same cluster: each case its own
#             Slurm job, started with srun by the Snakemake that runs here,
#             as many at once as the node has CPUs
# The overhead per job is (wall time x slots - loop time) / N, slots being
# the cases that run at once. Every route gives one OpenBLAS thread a case.
#
# With EMPTY_CASES=1 each case is empty: a stand-in program that answers
# --help as mortavel does and otherwise ends at once, so that a route's wall
# time is its own cost alone, whatever else loads the machine; the overhead
# a job is then wall time x slots / N.
#
# Usage: [EMPTY_CASES=1] bench/workflow_throughput.sh BUILD_DIR [N] [routes...]
#   e.g. bench/workflow_throughput.sh build 100 loop local1 local2 slurm
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
n=${2:-100}
shift $(($# < 2 ? $# : 2))
routes=("$@")
((${#routes[@]})) || routes=(loop local1 local2 slurm)
mortavel=$build/src/mortavel
work=$(mktemp -d /tmp/mortavel-throughput.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"  # the cluster's munged, as user munge, works below it
mkdir "$work/pdbs"
for ((i = 1; i <= n; i++)); do
  cp "$source_dir/tests/data/atoms/1ubq.pdb" "$(printf '%s/pdbs/u%03d.pdb' "$work" "$i")"
done
sigma=0.9:3:4
loop_seconds=""
if [[ ${EMPTY_CASES:-0} == 1 ]]; then
  mkdir "$work/empty"
  "$mortavel" --help >"$work/empty/help.txt"
  printf '#!/bin/sh\n[ "$1" = --help ] && exec cat "%s"\nexit 0\n' "$work/empty/help.txt" \
    >"$work/empty/mortavel"
  chmod +x "$work/empty/mortavel"
  ln -s "$build/src/mortavel-gather" "$work/empty/mortavel-gather"
  mortavel=$work/empty/mortavel
  loop_seconds=0
fi

report() {  # route, seconds, slots
  local per_job=""
  if [[ -n $loop_seconds ]]; then
    per_job=$(awk -v t="$2" -v s="$3" -v l="$loop_seconds" -v n="$n" \
      'BEGIN { printf "  overhead %.2f s a job", (t * s - l) / n }')
  fi
  awk -v r="$1" -v t="$2" -v n="$n" -v p="$per_job" \
    'BEGIN { printf "%-8s %4d cases in %7.1f s  %6.2f cases/s%s\n", r, n, t, n / t, p }'
}

seconds_of() {  # command...: its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >"$work/log.txt" 2>&1 || { tail -n 30 "$work/log.txt" >&2; return 1; }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}

snakemake_run() {  # profile, cases a job, extra options...
  local profile=$1 chunk=$2
  shift 2
  rm -rf "$work/results" "$work/.snakemake"
  USER=${USER:-$(id -un)} snakemake -s "$source_dir/workflow/Snakefile" --directory "$work" \
    --profile "$source_dir/workflow/profiles/$profile" "$@" \
    --config structures="$work/pdbs" mortavel="$mortavel" out=results sigma=$sigma chunk="$chunk"
}

for route in "${routes[@]}"; do
  case $route in
    loop)
      rm -rf "$work/loop"
      loop_seconds=$(seconds_of env OPENBLAS_NUM_THREADS=1 "$mortavel" --sigma $sigma --out "$work/loop" "$work"/pdbs/*.pdb)
      report loop "$loop_seconds" 1 ;;
    local1) report "local 1" "$(seconds_of snakemake_run local 1 --cores 1)" 1 ;;
    local2) report "local 2" "$(seconds_of snakemake_run local 1 --cores 2)" 2 ;;
    slurm | slurm1 | steps)
      if [[ -z ${SLURM_CONF:-} ]]; then
        export SLURM_LOCAL_DIR=$work/slurm
        "$source_dir/scripts/slurm-local.sh" start >/dev/null
        trap '"$source_dir/scripts/slurm-local.sh" stop; rm -rf "$work"' EXIT
        export SLURM_CONF=$SLURM_LOCAL_DIR/slurm.conf
      fi
      if [[ $route == steps ]]; then
        # As many cases at once as the node has CPUs: a case queued behind
        # busy CPUs waits for Slurm's next scheduling pass (a second here).
        report "$route" "$(seconds_of snakemake_run slurm-steps 1 --cores "$(nproc)")" "$(nproc)"
      else
        chunk=10
        [[ $route == slurm1 ]] && chunk=1
        report "$route" "$(seconds_of snakemake_run slurm $chunk --latency-wait 5)" "$(nproc)"
      fi ;;
    *) echo "unknown route $route: loop, local1, local2, slurm, slurm1 or steps" >&2; exit 2 ;;
  esac
done
