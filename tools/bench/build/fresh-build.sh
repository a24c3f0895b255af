#!/usr/bin/env bash
# Times a fresh build and test run as CI does it on a small machine: a clean clone of the committed HEAD, no
# compiler cache, the build and the tests pinned to two cores (KAVRO_JOBS=2). Prints configure, build and test
# times apart (wall clock and CPU time), the build tree's size, and the time to rebuild and relink after an
# edit of one planner source file. A benchmark, never a test: it asserts nothing and takes half an hour.
#
#   tools/bench/build/fresh-build.sh [cores]     (default cores: 0,1; any taskset list)
# Packages must be installed already (./kavro build once). The clone goes to a temporary folder that is removed.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
cores=${1:-0,1}
work=$(mktemp -d /var/tmp/kavro-buildbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
git clone -q --no-local "$top" "$work/src"
cd "$work/src"

export CCACHE_DISABLE=1 KAVRO_JOBS=2 QT_QPA_PLATFORM=offscreen
pin=(taskset -c "$cores")

# phase NAME COMMAND...: runs the command and prints wall clock, user and system seconds of it and its children.
phase() {
  local name=$1; shift
  local t0 t1; t0=$(date +%s.%N)
  local out; out=$(mktemp)
  /usr/bin/time -f '%U %S' -o "$out" "$@" >"$work/$name.log" 2>&1 || { echo "$name failed, see $work/$name.log"; tail -n 30 "$work/$name.log"; trap - EXIT; exit 1; }
  t1=$(date +%s.%N)
  read -r user sys < "$out"
  printf '%-10s wall %7.1f s   cpu %7.1f s (user %.1f, system %.1f)\n' "$name" "$(echo "$t1 - $t0" | bc)" \
    "$(echo "$user + $sys" | bc)" "$user" "$sys"
}

echo "fresh build on cores $cores of $(nproc), $(git rev-parse --short HEAD), $(date -u '+%Y-%m-%d %H:%M') UTC"
phase configure "${pin[@]}" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRO_WERROR=ON
phase build "${pin[@]}" cmake --build build -j 2
phase tests "${pin[@]}" bash -c 'cd build && ctest -j 2'
printf '%-10s %s\n' tree "$(du -sh build | cut -f1)"

# One edit in the planner: the object, its library and the relinks that follow.
src=$(ls planner/weekplan/*.cpp | head -n 1)
echo "// touched by the build benchmark" >> "$src"
phase rebuild "${pin[@]}" cmake --build build -j 2
echo "(rebuild after an edit of $src)"
