#!/usr/bin/env bash
# The Cholesky path against block conjugate gradients on the Fibonacci
# shells of bench_models.hpp: one process per path and size (time of the
# solver call, peak memory of the process), and the relative difference of
# each from the double-precision evaluation (DPOTRF, 8 (3N)^2 bytes; left
# out above 5000 beads, where it would take 7 GB).
#
#   bench/solver_crossover.sh [BUILD_DIR] [SIZES...]   (default: build; 1000 2000 5000 10000)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 2000 5000 10000)
run=$build/bench/solver_paths
printf '%6s %-8s %8s %9s %5s %9s %9s %9s %9s\n' beads path time_s peak_MB iters err_Dt err_Dr err_tau err_eta
for n in "${sizes[@]}"; do
  ref=""
  if [ "$n" -le 5000 ]; then ref=$("$run" double "$n"); fi
  for path in cholesky cg; do
    line=$("$run" "$path" "$n")
    if [ -n "$ref" ]; then
      awk -v a="$line" -v b="$ref" 'BEGIN {
        split(a, x, " "); split(b, y, " ");
        rel = 0; for (k = 8; k <= 12; ++k) { d = (x[k] - y[k]) / y[k]; if (d < 0) d = -d; if (d > rel) rel = d }
        dt = (x[6] - y[6]) / y[6]; if (dt < 0) dt = -dt
        dr = (x[7] - y[7]) / y[7]; if (dr < 0) dr = -dr
        et = (x[13] - y[13]) / y[13]; if (et < 0) et = -et
        printf "%6d %-8s %8.3f %9.1f %5d %9.1e %9.1e %9.1e %9.1e\n", x[2], x[1], x[3], x[4], x[5], dt, dr, rel, et }'
    else
      echo "$line" | awk '{ printf "%6d %-8s %8.3f %9.1f %5d %9s %9s %9s %9s\n", $2, $1, $3, $4, $5, "-", "-", "-", "-" }'
      echo "$line" >> /dev/stderr
    fi
  done
done
