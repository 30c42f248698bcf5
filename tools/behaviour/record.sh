#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Records what the programs of one build do in every scenario of
# scenarios.txt: exit status, stdout, stderr and the tree left behind.
#   record.sh [--wine] [--fixtures-from BUILD] [-j N] [--only REGEX] BUILD OUT
# BUILD is a native build directory (arcpack, arcunpack, make_sample_archive)
# or, with --wine, a Windows one (the same as .exe files, run under wine).
# The fixtures are made by --fixtures-from's programs (native or .exe),
# by default BUILD's own. OUT is emptied first; compare.sh compares two.
set -euo pipefail
harness="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$harness/../.." && pwd)"

mode=native
fixtures=
jobs=4
only=
while [ "$#" -gt 0 ]; do
  case "$1" in
    --wine) mode=wine; shift ;;
    --fixtures-from) fixtures="$2"; shift 2 ;;
    --fixtures-from=*) fixtures="${1#*=}"; shift ;;
    -j) jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    --only) only="$2"; shift 2 ;;
    -h|--help) sed -n '3,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "record.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ "$#" -ne 2 ]; then
  echo "usage: record.sh [--wine] [--fixtures-from BUILD] [-j N] [--only REGEX] BUILD OUT" >&2
  exit 2
fi
build="$(realpath "$1")"
out="$(realpath -m "$2")"
fixtures="$(realpath "${fixtures:-$build}")"
suffix=
[ "$mode" = wine ] && suffix=.exe
for program in arcpack arcunpack; do
  if [ ! -f "$build/$program$suffix" ]; then
    echo "record.sh: no $program$suffix in $build" >&2
    exit 2
  fi
done
if [ ! -x "$fixtures/make_sample_archive" ] &&
   [ ! -f "$fixtures/make_sample_archive.exe" ]; then
  echo "record.sh: no make_sample_archive(.exe) in $fixtures for the fixtures" >&2
  exit 2
fi

root="$(mktemp -d "${TMPDIR:-/tmp}/behaviour.XXXXXX")"
trap 'chmod -R u+rwx "$root" 2>/dev/null; rm -rf "$root"' EXIT

# --- The environment: fixed, and nothing of the caller's --------------------
# The Japanese locale is compiled into the build directory (as .ci/windows
# does), so the system's is left alone; wine takes code page 932 from it.
locale_dir="$build/behaviour-locale"
if [ ! -d "$locale_dir/ja_JP.UTF-8" ]; then
  mkdir -p "$locale_dir"
  staging="$(mktemp -d "$locale_dir/.new.XXXXXX")"
  localedef -i ja_JP -f UTF-8 "$staging/ja_JP.UTF-8" 2>/dev/null || true
  if [ -d "$staging/ja_JP.UTF-8" ]; then
    mv -T "$staging/ja_JP.UTF-8" "$locale_dir/ja_JP.UTF-8" 2>/dev/null || true
  fi
  rm -rf "$staging"
fi
have_ja=
[ -d "$locale_dir/ja_JP.UTF-8" ] && have_ja=1
base_env=(PATH=/usr/local/bin:/usr/bin:/bin TZ=UTC HOME="$root/home"
          BEHAVIOUR_MODE="$mode" BEHAVIOUR_BUILD="$build"
          BEHAVIOUR_FIXTURES="$fixtures" BEHAVIOUR_POOL="$root/pool"
          BEHAVIOUR_REPO="$repo" BEHAVIOUR_HARNESS="$harness")
wineprefix=
if [ "$mode" = wine ] || [ -f "$fixtures/arcpack.exe" ]; then
  if [ -z "$have_ja" ]; then
    echo "record.sh: cannot compile ja_JP.UTF-8 for wine's code page 932" >&2
    exit 2
  fi
  # A prefix of the harness's own, so that a .ci/windows run in the same
  # build directory keeps its server. The server is started here with its
  # output nowhere (a server a program starts would hold that program's
  # pipes open) and is left to end a minute after its last program: another
  # recording of the same build may be using it.
  wineprefix="$build/behaviour-wineprefix"
  base_env+=(LOCPATH="$locale_dir" WINEPREFIX="$wineprefix" WINEARCH=win32
             WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
             XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-}")
  mkdir -p "$wineprefix"
  env -i "${base_env[@]}" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 \
    wineserver -p60 </dev/null >/dev/null 2>&1 || true
  if ! env -i "${base_env[@]}" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 \
       wineboot --init </dev/null >"$root/wineboot.log" 2>&1; then
    cat "$root/wineboot.log" >&2
    exit 1
  fi
fi
mkdir -p "$root/home"

# The locale of a scenario: wine's is always ja_JP.UTF-8 (code page 932);
# natively C.UTF-8 unless a tag asks for ja (ja_JP.UTF-8) or c (C, not UTF-8).
locale_env() {
  local tags=",$1,"
  if [ "$mode" = wine ]; then
    echo "LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8"
  elif [[ "$tags" == *,ja,* ]]; then
    echo "LOCPATH=$locale_dir LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8"
  elif [[ "$tags" == *,c,* ]]; then
    echo "LANG=C LC_ALL=C"
  else
    echo "LANG=C.UTF-8 LC_ALL=C.UTF-8"
  fi
}

# --- Fixtures made once, by the fixtures' build ------------------------------
mkdir -p "$root/pool"
# shellcheck disable=SC2046
if ! (cd "$root/pool" && env -i "${base_env[@]}" $(locale_env "") \
      BEHAVIOUR_CRASHES=/dev/null bash --noprofile --norc -c '
  set -e
  . "$BEHAVIOUR_HARNESS/lib.sh"
  fx_program make_sample_archive sample.arc
  fx_tree tree
  fx_pack tree game.arc
  mkdir big
  for i in $(seq 10 49); do head -c $((i * 997)) /dev/zero | tr "\0" "$((i % 10))" >big/file$i.dat; done
  fx_pack big big.arc
  rm -rf tree big') >"$root/pool.log" 2>&1; then
  echo "record.sh: the fixtures could not be made:" >&2
  cat "$root/pool.log" >&2
  exit 1
fi

# --- One scenario --------------------------------------------------------------
# The tree below DIR: see tree.py.
tree_of() { python3 "$harness/tree.py" "$1"; }

# FILE with the run's temporary paths (native, and as wine spells them)
# replaced by <work>.
normalise() {
  local file="$1" work="$2" windows
  windows="Z:${work//\//\\}"
  if LC_ALL=C grep -qaF -e "$work" -e "$windows" "$file"; then
    local a b
    a="$(printf '%s' "$work" | sed 's/[][\/.^$*]/\\&/g')"
    b="$(printf '%s' "$windows" | sed 's/[][\/.^$*]/\\&/g')"
    LC_ALL=C sed -i -e "s/$a/<work>/g" -e "s/$b/<work>/g" "$file"
  fi
}

run_scenario() {
  local name="$1" tags="$2" setup="$3" input="$4" command="$5"
  local dir="$root/run/$name" status
  for _ in 1 2 3; do
    rm -rf "$dir"
    mkdir -p "$dir/work"
    case "$input" in
      -) ln -s /dev/null "$dir/stdin" ;;
      \<*) ln -s "work/${input#<}" "$dir/stdin" ;;
      *) printf '%b' "$input" >"$dir/stdin" ;;
    esac
    : >"$dir/crashes"
    # shellcheck disable=SC2046
    status="$(cd "$dir/work" && env -i "${base_env[@]}" $(locale_env "$tags") \
              BEHAVIOUR_CRASHES="$dir/crashes" BEHAVIOUR_SETUP="$setup" \
              BEHAVIOUR_COMMAND="$command" \
              bash --noprofile --norc "$harness/run_one.sh")"
    [ -s "$dir/crashes" ] || break
  done
  local rec="$out/$name"
  mkdir -p "$rec"
  {
    echo "exit $status"
    echo "setup $(cat "$dir/setup.status" 2>/dev/null || echo missing)"
    if [ -s "$dir/crashes" ]; then echo "wine crashed at exit 3 times"; fi
  } >"$rec/status"
  cp "$dir/stdout" "$rec/stdout"
  cp "$dir/stderr" "$rec/stderr"
  normalise "$rec/stdout" "$dir/work"
  normalise "$rec/stderr" "$dir/work"
  tree_of "$dir/work" >"$rec/tree"
  cp "$dir/setup.log" "$rec/setup.log"
  chmod -R u+rwx "$dir" 2>/dev/null || true
  rm -rf "$dir"
}

# --- Every scenario ------------------------------------------------------------
rm -rf "$out"
mkdir -p "$out"
: >"$out/skipped"
{
  echo "build $build"
  echo "mode $mode"
  echo "fixtures $fixtures"
  echo "ja_JP.UTF-8 ${have_ja:+yes}"
  echo "scenarios $(sha256sum <"$harness/scenarios.txt" | cut -c1-16)"
  echo "harness $(cat "$harness/record.sh" "$harness/run_one.sh" "$harness/lib.sh" "$harness/tree.py" | sha256sum | cut -c1-16)"
} >"$out/info"
# REPLY: $1 without its leading and trailing blanks.
trim() {
  REPLY="${1#"${1%%[! ]*}"}"
  REPLY="${REPLY%"${REPLY##*[! ]}"}"
}
count=0
skipped=0
running=0
declare -A seen=()
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in ''|'#'*) continue ;; esac
  # name | tags | setup | stdin | command (the command may hold " | ")
  rest="$line"
  fields=()
  for _ in 1 2 3 4; do
    if [[ "$rest" != *" | "* ]]; then
      echo "record.sh: not five fields: $line" >&2
      exit 2
    fi
    fields+=("${rest%% | *}")
    rest="${rest#* | }"
  done
  fields+=("$rest")
  trim "${fields[0]}"; name="$REPLY"
  tags="${fields[1]// /}"
  trim "${fields[2]}"; setup="$REPLY"
  trim "${fields[3]}"; input="$REPLY"
  command="${fields[4]}"
  if [ -n "${seen[$name]:-}" ]; then
    echo "record.sh: scenario $name given twice" >&2
    exit 2
  fi
  seen[$name]=1
  if [ -n "$only" ] && ! [[ "$name" =~ $only ]]; then continue; fi
  case ",$tags," in
    *,posix,*) if [ "$mode" = wine ]; then echo "$name" >>"$out/skipped"; skipped=$((skipped + 1)); continue; fi ;;
    *,wine,*) if [ "$mode" != wine ]; then echo "$name" >>"$out/skipped"; skipped=$((skipped + 1)); continue; fi ;;
  esac
  if [[ ",$tags," == *,ja,* ]] && [ -z "$have_ja" ] && [ "$mode" = native ]; then
    echo "$name" >>"$out/skipped"; skipped=$((skipped + 1)); continue
  fi
  count=$((count + 1))
  run_scenario "$name" "$tags" "$setup" "$input" "$command" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done <"$harness/scenarios.txt"
wait
echo "recorded $count scenarios ($skipped skipped in $mode mode) into $out"
