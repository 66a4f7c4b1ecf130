#!/usr/bin/env bash
# Builds the program and its tests, then runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests
# MORTAVEL_WERROR=ON in the environment turns warnings into errors (CI sets it).
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Release -DMORTAVEL_BUILD_TESTS=ON \
  -DMORTAVEL_WERROR="${MORTAVEL_WERROR:-OFF}" >/dev/null
cmake --build build-tests -j2
ctest --test-dir build-tests --output-on-failure -j2
