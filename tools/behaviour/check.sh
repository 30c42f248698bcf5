#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Records two builds, both with fixtures made by the old one (so that a
# packing change cannot hide in its own fixtures), and compares them.
#   check.sh [--wine] [-j N] [--only REGEX] [--keep DIR] OLD_BUILD NEW_BUILD
# Exit 0 when every scenario is identical. --keep DIR leaves the two
# recordings in DIR/old and DIR/new.
set -euo pipefail
harness="$(cd "$(dirname "$0")" && pwd)"
options=()
keep=
while [ "$#" -gt 2 ]; do
  case "$1" in
    --wine) options+=(--wine); shift ;;
    -j|--only) options+=("$1" "$2"); shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) break ;;
  esac
done
if [ "$#" -ne 2 ]; then
  echo "usage: check.sh [--wine] [-j N] [--only REGEX] [--keep DIR] OLD_BUILD NEW_BUILD" >&2
  exit 2
fi
old="$(realpath "$1")"
new="$(realpath "$2")"
if [ -n "$keep" ]; then
  where="$(realpath -m "$keep")"
  mkdir -p "$where"
else
  where="$(mktemp -d "${TMPDIR:-/tmp}/behaviour-check.XXXXXX")"
  trap 'rm -rf "$where"' EXIT
fi
"$harness/record.sh" "${options[@]}" --fixtures-from "$old" "$old" "$where/old"
"$harness/record.sh" "${options[@]}" --fixtures-from "$old" "$new" "$where/new"
"$harness/compare.sh" "$where/old" "$where/new"
