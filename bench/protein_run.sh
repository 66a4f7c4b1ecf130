#!/usr/bin/env bash
# Whole run of a protein-sized voxel case on each direct path, under
# /usr/bin/time: a globule of radius 13.4 A voxelised at 1 A (10059 voxels),
# shell radii chosen automatically (NSIGMA -1), every property.
#
#   bench/protein_run.sh [BUILD_DIR]     (default: build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/src/make_sphere_pixbit" protein.pix 13.4 1
cat > mortavel.dat <<'DAT'
Voxelised globule R=13.4, about 10000 voxels at 1 A
protein
protein.pix
-1               NSIGMA: automatic radii
293.             T (K), columns 1-8
0.01             ETA (poise), columns 1-8
24000.           MW (Da)
0.73             VBAR (cm3/g)
1.0              RHO (g/cm3)
21               NH, number of h values, columns 1-7
5.0E7            largest h (cm-1), columns 1-10
20               NS, number of r values, columns 1-7
-1.              largest r (cm); negative: the longest distance
2000             Monte Carlo trials for the covolume, columns 1-7
1                IDIFF6: 1 = write the 6x6 diffusion report
*
DAT
for solver in cholesky packed; do
  mkdir "$solver"
  cp protein.pix mortavel.dat "$solver"
  (cd "$solver" && /usr/bin/time -f "$solver: %e s elapsed, %U s user, %S s system, %M KB peak" \
      "$build/src/mortavel" --solver "$solver" > console.txt)
  grep -E "spheres in the primary|Shell with N=" "$solver/console.txt" | tr -s ' ' | paste -sd ';' -
  grep -E "Translational diffusion coefficient|Intrinsic viscosity" "$solver/protein.res"
done
