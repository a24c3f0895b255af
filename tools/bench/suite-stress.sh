#!/usr/bin/env bash
# Runs the whole test suite several times in a row on a loaded machine, as CI
# and a developer's desk meet it: on a clean clone of the committed tree, with
# CTest running three test programs per core, beside CPU burners and a
# KavroPlan of another language under the same user, with a locale of that
# other language set for the suite too. Prints per run how many tests ran and
# which failed; every run's full output is kept in <stress>/run-<n>.log, and
# the whole output of each failed test (never cut short) in
# <stress>/run-<n>/<test>.log. After each run it checks that the suite left
# the user's HOME, the sources and the build tree as they were.
#
#   tools/bench/suite-stress.sh [options] [-- ctest options]
#
#   -n N         how many runs (default 3)
#   -j N         CTest's parallel level (default three times the cores)
#   -b DIR       run the built suite in DIR instead of a clean clone (its
#                sources are this tree)
#   -d DIR       where the clean clone, its build and the logs go (default a
#                fresh folder in $TMPDIR; kept after the runs)
#   --burners N  CPU burners beside the suite (default: one per core; 0: none)
#   --locale L   LC_ALL of the suite and of the other KavroPlan (default
#                en_US.UTF-8; the tests must speak their own language anyway)
#   --no-plan    no KavroPlan of another language beside the suite
#   --home DIR   the HOME the suite runs under and that is checked (default
#                yours)
#   after --:    passed to CTest as they are (e.g. -R test_e2e_ or -E test_e2e_)
#
# Ends with 0 when no run had a failed test and no run changed a file of HOME,
# of the sources or of the build tree; else 1. The tests' time limits follow
# the build's KAVRO_TEST_TIMEOUT_FACTOR (docs/development.md).
set -uo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=3
parallel=$((3 * $(nproc 2>/dev/null || echo 2)))
burners=$(nproc 2>/dev/null || echo 2)
build=
work=
locale=en_US.UTF-8
plan=1
home=$HOME

while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs=$2; shift 2 ;;
    -j) parallel=$2; shift 2 ;;
    -b) build=$(cd "$2" && pwd) || exit 2; shift 2 ;;
    -d) work=$2; shift 2 ;;
    --burners) burners=$2; shift 2 ;;
    --locale) locale=$2; shift 2 ;;
    --no-plan) plan=0; shift ;;
    --home) home=$(cd "$2" && pwd) || exit 2; shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,30p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "suite-stress: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
case "$runs$parallel$burners" in
  *[!0-9]*|'') echo "suite-stress: -n, -j and --burners take whole numbers" >&2; exit 2 ;;
esac

if [ -z "$work" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-stress-XXXXXX") || exit 2
fi
mkdir -p "$work" && work=$(cd "$work" && pwd) || exit 2

# The tree under test: a clean clone of what is committed (no file of a
# working copy, no build of it), built as a new user builds it; or a build
# given with -b.
if [ -z "$build" ]; then
  src=$work/clone
  if [ ! -d "$src/.git" ]; then
    echo "suite-stress: cloning $(git -C "$top" rev-parse --short HEAD) into $src"
    git clone -q "$top" "$src" || exit 2
  fi
  build=$src/build
  echo "suite-stress: building $build"
  (cd "$src" && KAVRO_BUILD_DIR=$build ./kavro build) >"$work/build.log" 2>&1 ||
    { echo "suite-stress: the build failed, see $work/build.log" >&2; exit 2; }
else
  src=$(cd "$build" && sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' CMakeCache.txt)
fi
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "suite-stress: $build holds no configured build (./kavro build first)" >&2
  exit 2
fi

# What is started beside the suite ends with this script, each by its own id.
helpers=()
stop_helpers() {
  local pid
  for pid in "${helpers[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null; done
  for pid in "${helpers[@]}"; do wait "$pid" 2>/dev/null; done
  # What a helper started (the other KavroPlan, its device) ends as its close
  # does; whatever of a group still runs after half a minute is killed.
  for pid in "${helpers[@]}"; do
    for ((t = 0; t < 300; t++)); do
      kill -0 -- "-$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null
  done
  helpers=()
}
trap 'stop_helpers; exit 130' INT TERM
trap stop_helpers EXIT

for ((i = 0; i < burners; i++)); do
  setsid bash -c 'while :; do :; done' &
  helpers+=($!)
done

# The other KavroPlan: the same user, its own settings and demo installation
# (a HOME of its own, so that what it writes is not taken for the suite's), and
# another language. It runs with the simulated demo device, as `./kavro run`
# starts it.
if [ "$plan" = 1 ]; then
  other=$work/other-user
  mkdir -p "$other/home"
  setsid env HOME="$other/home" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME= LC_ALL="$locale" \
    LANG="$locale" LANGUAGE= QT_QPA_PLATFORM=offscreen KAVRO_BUILD_DIR="$build" \
    "$src/kavro" run >"$other/kavroplan.log" 2>&1 &
  helpers+=($!)
  other_sid=$!
  # The runs start once it runs (its start may build what is missing first).
  for ((i = 0; i < 600; i++)); do
    pgrep -s "$other_sid" -x KavroPlan >/dev/null && break
    kill -0 "$other_sid" 2>/dev/null || break
    sleep 1
  done
  if ! pgrep -s "$other_sid" -x KavroPlan >/dev/null; then
    echo "suite-stress: the other KavroPlan did not start, see $other/kavroplan.log" >&2
    exit 2
  fi
fi

export QT_QPA_PLATFORM=offscreen
export HOME=$home
logs=$work/logs
mkdir -p "$logs"
failed_runs=0

# Files of HOME, of the sources and of the build tree changed since MARKER
# (what CTest itself writes and the build caches aside).
changed_files() {
  local marker=$1
  {
    find "$home" -xdev \( -path "$home/.cache/ccache" -o -path "$home/.config/ccache" -o -path "${CCACHE_DIR:-/nonexistent}" \
      -o -path "$work" -o -path "$src" -o -path "$build" \) -prune -o -newer "$marker" ! -type d -print 2>/dev/null
    find "$src" -xdev \( -path "$src/.git" -o -path "$build" \) -prune -o -newer "$marker" ! -type d -print 2>/dev/null
    find "$build" -xdev \( -path "$build/Testing" -o -path "$logs" \) -prune -o -newer "$marker" ! -type d -print 2>/dev/null
  } | sort -u
}

echo "suite-stress: $runs runs, ctest -j $parallel, $(nproc) cores, $burners burners," \
  "$([ "$plan" = 1 ] && echo "a KavroPlan in $locale beside," )LC_ALL=$locale, build $build"
for ((run = 1; run <= runs; run++)); do
  log=$logs/run-$run.log
  marker=$logs/run-$run.start
  : >"$marker"
  start=$(date +%s)
  rm -f "$build/Testing/Temporary/LastTestsFailed.log"
  rm -rf "$logs/run-$run"
  # A failed test's output is kept whole: its cause is usually near its end.
  (cd "$build" && LC_ALL=$locale LANG=$locale ctest -j "$parallel" --output-on-failure --test-output-size-failed 20000000 "$@") >"$log" 2>&1
  rc=$?
  seconds=$(($(date +%s) - start))
  summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)
  printf 'run %d/%d: %s (%dm%02ds, load %s)\n' "$run" "$runs" "${summary:-no summary, see $log}" \
    $((seconds / 60)) $((seconds % 60)) "$(cut -d' ' -f1-3 /proc/loadavg)"
  # The three longest test programs of the run.
  grep -E 'Test +#[0-9]+: ' "$log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
    sort -rn | head -3 | awk '{printf "  longest: %s %.0f s\n", $2, $1}'
  bad=0
  if [ "$rc" -ne 0 ]; then
    bad=1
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
  # Nothing of the user's, of the sources or of the build tree changed.
  changed_files "$marker" >"$logs/run-$run.changed"
  if [ -s "$logs/run-$run.changed" ]; then
    bad=1
    echo "  changed outside the tests' own folders ($(wc -l <"$logs/run-$run.changed") files, $logs/run-$run.changed):"
    head -20 "$logs/run-$run.changed" | sed 's/^/    /'
  fi
  failed_runs=$((failed_runs + bad))
done
if [ "$plan" = 1 ] && ! pgrep -s "$other_sid" -x KavroPlan >/dev/null; then
  echo "suite-stress: the other KavroPlan ended during the runs, see $other/kavroplan.log"
  failed_runs=$((failed_runs + 1))
fi
echo "suite-stress: $failed_runs of $runs runs had failures (logs in $logs)"
[ "$failed_runs" -eq 0 ]
