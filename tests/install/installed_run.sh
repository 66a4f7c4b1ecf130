#!/usr/bin/env bash
# Installs the build into a scratch prefix and uses the installed programs as
# a person would, from a folder that is neither the source nor the build:
# the bundled example from the installed documents, then --version.
#   installed_run.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir=$1
build=$2
version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"
for program in mortavel mortavel-gather; do
  [[ -x $prefix/bin/$program ]] || { echo "not installed: bin/$program"; exit 1; }
done
docs=$prefix/share/doc/mortavel
for doc in README.md examples/sphere/mortavel.dat examples/sphere/sphere.pix; do
  [[ -f $docs/$doc ]] || { echo "not installed: share/doc/mortavel/$doc"; exit 1; }
done

# The example, run by the installed program in a folder of its own, gives
# the same summary as the program of the build run beside it.
mkdir "$scratch/installed" "$scratch/built"
for run in installed built; do
  cp "$docs/examples/sphere/mortavel.dat" "$docs/examples/sphere/sphere.pix" "$scratch/$run/"
done
(cd "$scratch/installed" && PATH=$prefix/bin:$PATH mortavel > console.txt 2>&1) ||
  { echo "the installed mortavel failed on the example:"; cat "$scratch/installed/console.txt"; exit 1; }
(cd "$scratch/built" && "$build/src/mortavel" > console.txt 2>&1)
for file in summary.txt sphere.sol; do
  cmp "$scratch/installed/$file" "$scratch/built/$file" ||
    { echo "$file of the installed program differs from the build's"; exit 1; }
done
grep -q "^Voxelised " "$scratch/installed/summary.txt" || { echo "no line for the example in summary.txt"; exit 1; }

# --version names the version of the project and the commit of the build.
commit=$(sed -n 's/.*commit = "\(.*\)";/\1/p' "$build/src/generated/build_info.hpp")
expected="mortavel 7.C (build $version, commit $commit)"
got=$(cd "$scratch" && PATH=$prefix/bin:$PATH mortavel --version)
[[ $got == "$expected" ]] || { echo "--version printed '$got', expected '$expected'"; exit 1; }
# Built from a git work tree, the commit is a hash (a source tree without
# git says unknown).
if git -C "$source_dir" rev-parse HEAD > /dev/null 2>&1; then
  [[ $commit =~ ^[0-9a-f]{12}(\+changes)?$ ]] || { echo "--version names the commit '$commit'"; exit 1; }
fi
# The Python module, when the build has it: Debian's python3 imports it from
# the installed package alone (the build folder out of its path), and a
# bead model computed there equals the build's.
if [[ -f $build/python/mortavel/__init__.py ]]; then
  package=$prefix/lib/python3/dist-packages
  [[ -f $package/mortavel/__init__.py ]] || { echo "not installed: lib/python3/dist-packages/mortavel"; exit 1; }
  script='import mortavel, sys; print(mortavel.__file__); print(mortavel.compute_beads([[0, 0, 0], [3, 0, 0]], [1, 1.5], mass="1kDa", vbar=0.73).to_json())'
  (cd "$scratch" && PYTHONPATH=$package /usr/bin/python3 -c "$script") > "$scratch/installed.json" ||
    { echo "the installed Python module failed"; exit 1; }
  grep -q "^$package/mortavel/__init__.py$" "$scratch/installed.json" ||
    { echo "python3 imported mortavel from elsewhere: $(head -1 "$scratch/installed.json")"; exit 1; }
  (cd "$scratch" && PYTHONPATH=$build/python /usr/bin/python3 -c "$script") > "$scratch/built.json"
  diff <(tail -n +2 "$scratch/installed.json") <(tail -n +2 "$scratch/built.json") ||
    { echo "the installed module's results differ from the build's"; exit 1; }
fi
echo "installed under $prefix: the example ran from $scratch/installed"
