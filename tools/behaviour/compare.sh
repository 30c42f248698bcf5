#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares two recordings of record.sh, scenario by scenario: prints each
# one that differs, with a short diff of what differs, then
#   N scenarios, M identical, K differ
# Exit 0 only when none differ (a scenario recorded on one side only, or
# skipped on one side only, differs).
#   compare.sh [--lines N] OUT_A OUT_B
set -uo pipefail
lines=12
if [ "${1:-}" = --lines ]; then lines="$2"; shift 2; fi
if [ "$#" -ne 2 ]; then
  echo "usage: compare.sh [--lines N] OUT_A OUT_B" >&2
  exit 2
fi
a="$1" b="$2"
for side in "$a" "$b"; do
  if [ ! -f "$side/skipped" ]; then
    echo "compare.sh: $side is no recording of record.sh" >&2
    exit 2
  fi
done

# Recordings of other scenario tables or another harness: said, not hidden.
for key in scenarios harness mode; do
  if [ "$(grep "^$key " "$a/info")" != "$(grep "^$key " "$b/info")" ]; then
    echo "note: the two recordings differ in their $key ($(grep "^$key " "$a/info" | cut -d' ' -f2) and $(grep "^$key " "$b/info" | cut -d' ' -f2)); record both with the same harness"
  fi
done

names() { (cd "$1" && find . -mindepth 2 -maxdepth 2 -name status -printf '%h\n' | cut -c3-); }
total=0
same=0
differ=0
while IFS= read -r name; do
  total=$((total + 1))
  if [ ! -f "$a/$name/status" ] || [ ! -f "$b/$name/status" ]; then
    differ=$((differ + 1))
    where="$a"
    [ -f "$a/$name/status" ] && where="$b"
    echo "=== $name: not recorded in $where"
    continue
  fi
  report=
  for part in status stdout stderr tree; do
    if ! cmp -s "$a/$name/$part" "$b/$name/$part"; then
      report+="--- $part"$'\n'
      report+="$(diff -u --text --label "A/$part" --label "B/$part" \
                 "$a/$name/$part" "$b/$name/$part" | tail -n +3 |
                 head -n "$lines" | cat -v)"$'\n'
    fi
  done
  if [ -z "$report" ]; then
    same=$((same + 1))
  else
    differ=$((differ + 1))
    echo "=== $name"
    printf '%s' "$report"
  fi
done < <({ names "$a"; names "$b"; } | LC_ALL=C sort -u)
# Skipped on one side only.
while IFS= read -r name; do
  [ -n "$name" ] || continue
  total=$((total + 1))
  differ=$((differ + 1))
  echo "=== $name: skipped on one side only"
done < <(LC_ALL=C comm -3 <(LC_ALL=C sort "$a/skipped") <(LC_ALL=C sort "$b/skipped") |
         sed 's/^\t//' | while IFS= read -r n; do
           [ -f "$a/$n/status" ] || [ -f "$b/$n/status" ] || echo "$n"; done)
echo "$total scenarios, $same identical, $differ differ"
[ "$differ" -eq 0 ]
