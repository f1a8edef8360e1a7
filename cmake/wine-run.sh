#!/usr/bin/env bash
# Runs a cross-built program under Wine for ctest.
#
# Usage: wine-run.sh WINE_LOADER PROGRAM [ARGUMENTS...]
#
# Under load, Wine now and then fails to start a program at all: the loader exits with a
# failure at once and nothing is printed. Now and then, too, Wine's own loader process fails an
# assertion of the host's ld.so as it exits, after the program has run ("Inconsistency detected
# by ld.so"). Only such runs are tried again, three tries in all; any other run that printed
# anything, or succeeded, keeps its result, so a failing test still fails.
set -uo pipefail
loader=$1
shift
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

for try in 1 2 3; do
  "$loader" "$@" >"$out" 2>"$err"
  status=$?
  if [[ $status == 0 ]]; then
    break
  fi
  if grep -q "Inconsistency detected by ld.so" "$out" "$err"; then
    echo "wine-run.sh: Wine's loader failed as $(basename "$1") exited (status $status, try $try of 3)" >&2
    continue
  fi
  if [[ -s $out || -s $err ]]; then
    break
  fi
  echo "wine-run.sh: $(basename "$1") did not start (status $status, no output, try $try of 3)" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
