#!/usr/bin/env bash
# Runs the whole test suite several times in a row on a loaded machine: CTest
# runs three test programs per core at once (the load CI meets when several
# suites share a machine). Prints per run how many tests ran and which failed;
# every run's full output is kept in <build>/stress/run-<n>.log, and the whole
# output of each failed test (never cut short) in
# <build>/stress/run-<n>/<test>.log.
#
#   tools/bench/suite-stress.sh [-n runs] [-j parallel] [-b build-dir] [-- ctest options]
#
#   -n   how many runs (default 3)
#   -j   CTest's parallel level (default three times the cores)
#   -b   the build folder (default ./build, or $KAVRO_BUILD_DIR)
#   after --: passed to CTest as they are (e.g. -R test_e2e_ or -E test_e2e_)
#
# Ends with 0 when no run had a failure, else 1. The tests' time limits follow
# the build's KAVRO_TEST_TIMEOUT_FACTOR (docs/development.md).
set -uo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=3
parallel=$((3 * $(nproc 2>/dev/null || echo 2)))
build=${KAVRO_BUILD_DIR:-$top/build}

while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs=$2; shift 2 ;;
    -j) parallel=$2; shift 2 ;;
    -b) build=$2; shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "suite-stress: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
case "$runs$parallel" in
  *[!0-9]*|'') echo "suite-stress: -n and -j take whole numbers" >&2; exit 2 ;;
esac
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "suite-stress: $build holds no configured build (./kavro build first)" >&2
  exit 2
fi

export QT_QPA_PLATFORM=offscreen
logs=$build/stress
mkdir -p "$logs"
failed_runs=0
echo "suite-stress: $runs runs, ctest -j $parallel, $(nproc) cores, build $build"
for ((run = 1; run <= runs; run++)); do
  log=$logs/run-$run.log
  start=$(date +%s)
  rm -f "$build/Testing/Temporary/LastTestsFailed.log"
  rm -rf "$logs/run-$run"
  # A failed test's output is kept whole: its cause is usually near its end.
  (cd "$build" && ctest -j "$parallel" --output-on-failure --test-output-size-failed 20000000 "$@") >"$log" 2>&1
  rc=$?
  seconds=$(($(date +%s) - start))
  summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)
  printf 'run %d/%d: %s (%dm%02ds, load %s)\n' "$run" "$runs" "${summary:-no summary, see $log}" \
    $((seconds / 60)) $((seconds % 60)) "$(cut -d' ' -f1-3 /proc/loadavg)"
  # The three longest test programs of the run.
  grep -E 'Test +#[0-9]+: ' "$log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
    sort -rn | head -3 | awk '{printf "  longest: %s %.0f s\n", $2, $1}'
  if [ "$rc" -ne 0 ]; then
    failed_runs=$((failed_runs + 1))
    # The failed tests with their reason and time, as CTest lists them at its end.
    if grep -q '^The following tests FAILED:' "$log"; then
      sed -n '/^The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' | sed 's/^[[:space:]]*/  failed: /'
      # Each failed test's own output, from its result line to the next test's.
      mkdir -p "$logs/run-$run"
      sed -n '/^The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' |
        sed -E 's/^[[:space:]]+[0-9]+ - ([^ ]+) .*/\1/' | while read -r name; do
          out=$logs/run-$run/$(printf '%s' "$name" | tr '/' '_').log
          awk -v name="$name" '
            /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { on = (index($0, ": " name " ") > 0) }
            /^[0-9]+% tests passed/ { on = 0 }
            on { print }' "$log" >"$out"
          echo "    output: $out"
        done
    else
      echo "  ctest ended with $rc; see $log"
    fi
  fi
done
echo "suite-stress: $failed_runs of $runs runs had failures"
[ "$failed_runs" -eq 0 ]
