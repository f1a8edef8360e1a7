#!/usr/bin/env bash
# Runs a cross-built program under Wine for ctest.
#
# Usage: wine-run.sh WINE_LOADER PROGRAM [ARGUMENTS...]
#
# Under load, Wine now and then fails to start a program at all: the loader exits with a
# failure at once and nothing is printed. Only such a start is tried again, three tries in all;
# a run that printed anything, or succeeded, keeps its result, so a failing test still fails.
set -uo pipefail
loader=$1
shift
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

for try in 1 2 3; do
  "$loader" "$@" >"$out" 2>"$err"
  status=$?
  if [[ $status == 0 || -s $out || -s $err ]]; then
    break
  fi
  echo "wine-run.sh: $(basename "$1") did not start (status $status, no output, try $try of 3)" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
