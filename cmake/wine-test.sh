#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one Windows test program under wine. Wine 8 now and then dies of
# SIGSEGV itself (exit 139) while taking down a process whose tests have
# all passed and printed so; such a run is tried again, up to three times
# in all, and says so. Any other failure, a crash before the verdict or
# after a failed test, stands.
out="$(mktemp)" || exit 1
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
  wine "$@" >"$out"
  status=$?
  if [ "$status" -ne 139 ] || [ "$attempt" -eq 3 ] ||
     ! grep -q '^\[  PASSED  \]' "$out" ||
     grep -q '^\[  FAILED  \]' "$out"; then
    cat "$out"
    exit "$status"
  fi
  echo "wine crashed (SIGSEGV) after the tests passed; running them again" >&2
done
