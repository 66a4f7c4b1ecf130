#!/usr/bin/env bash
# Builds the program and its tests, then runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests
# Warnings are errors: a build that warns is not finished.
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Release -DMORTAVEL_BUILD_TESTS=ON \
  -DMORTAVEL_WERROR=ON >/dev/null
cmake --build build-tests -j2
ctest --test-dir build-tests --output-on-failure -j2
