#!/usr/bin/env bash
# The suite's script answers --help (and help, -h) with its usage on stdout and
# exit status 0, naming the commands a newcomer needs; an unknown command gets
# the usage on stderr and status 2.
set -u
script=$1
fail=0
errfile=$(mktemp)
trap 'rm -f "$errfile"' EXIT
check() { if ! eval "$1"; then echo "FAILED: $2" >&2; fail=1; fi; }

for arg in --help help -h; do
  out=$("$script" "$arg" 2>"$errfile"); rc=$?
  err=$(cat "$errfile")
  check '[ "$rc" -eq 0 ]' "$arg exits 0 (got $rc)"
  check '[ -z "$err" ]' "$arg writes nothing to stderr"
  for word in "usage: ./kavro" "run --no-demo" "test [ctest args]" "-R " "KAVRO_JOBS" "build"; do
    check 'grep -qF -- "$word" <<<"$out"' "$arg names '$word'"
  done
done

out=$("$script" no-such-command 2>"$errfile"); rc=$?
err=$(cat "$errfile")
check '[ "$rc" -eq 2 ]' "an unknown command exits 2 (got $rc)"
check '[ -z "$out" ]' "an unknown command writes nothing to stdout"
check 'grep -qF "unknown command: no-such-command" <<<"$err"' "an unknown command is named"
check 'grep -qF "usage: ./kavro" <<<"$err"' "an unknown command gets the usage on stderr"
exit $fail
