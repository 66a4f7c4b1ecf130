#!/usr/bin/env bash
# Builds every program, then runs the bundled example case (a voxelised sphere)
# in examples/run/ and lists what it wrote.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMORTAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build -j2 >/dev/null
rm -rf examples/run
mkdir -p examples/run
cp examples/sphere/mortavel.dat examples/sphere/sphere.pix examples/run/
(cd examples/run && ../../build/src/mortavel)
echo
echo "Files written in examples/run:"
ls -l examples/run
