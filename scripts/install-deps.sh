#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and nothing when
# they are all there already. Usage: scripts/install-deps.sh [--tests]
set -euo pipefail

packages=(g++ cmake make libopenblas-dev liblapack-dev libcli11-dev gemmi-dev tao-pegtl-dev zlib1g-dev nlohmann-json3-dev
          pybind11-dev python3-pybind11 python3-dev python3-numpy)
if [[ "${1:-}" == "--tests" ]]; then
  # GoogleTest for the tests; gemmi and tovrmlx3d (view3dscene) check the
  # visual files with real readers, rsvg-convert (librsvg2-bin) the SVG plots;
  # pytest, gemmi, matplotlib for the Python module's tests; Google Benchmark for bench/; clang with its runtime libraries
  # (libclang-rt-dev) for the sanitizer build and libFuzzer; Snakemake, Slurm
  # and munge for the workflow's tests (a one-node cluster started by hand).
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev gemmi view3dscene librsvg2-bin clang
             libclang-rt-dev snakemake slurm-wlm munge python3-pytest python3-gemmi python3-matplotlib)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
