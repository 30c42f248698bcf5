# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What a scenario's setup and command see: the programs under test
# (arcunpack, arcpack), the fixture makers (fx_*), run in the scenario's
# work directory. Sourced by run_one.sh in a clean environment:
#   BEHAVIOUR_MODE       native or wine
#   BEHAVIOUR_BUILD      the build under test
#   BEHAVIOUR_FIXTURES   the build whose programs make the fixtures
#   BEHAVIOUR_POOL       fixtures made once per recording (read only)
#   BEHAVIOUR_REPO       the clone the harness lives in (examples/sample.arc)
#   BEHAVIOUR_CRASHES    a file that gets a line per wine crash at exit

# --- The programs under test ---------------------------------------------------
# Under wine a 139 is wine dying after the program; run_one.sh runs the
# scenario again from scratch when this file got a line.
behaviour_run() {
  local program="$1"
  shift
  if [ "$BEHAVIOUR_MODE" = wine ]; then
    local status=0
    wine "$BEHAVIOUR_BUILD/$program.exe" "$@" || status=$?
    if [ "$status" -eq 139 ]; then echo "$program" >>"$BEHAVIOUR_CRASHES"; fi
    return "$status"
  fi
  "$BEHAVIOUR_BUILD/$program" "$@"
}
arcunpack() { behaviour_run arcunpack "$@"; }
arcpack() { behaviour_run arcpack "$@"; }

# --- The fixture makers -------------------------------------------------------
# A program of the fixtures' build; a wine crash at exit is run again, as
# a fixture step may be (it only makes files).
fx_program() {
  local program="$1"
  shift
  if [ -x "$BEHAVIOUR_FIXTURES/$program" ]; then
    "$BEHAVIOUR_FIXTURES/$program" "$@"
    return
  fi
  local status
  for _ in 1 2 3; do
    status=0
    wine "$BEHAVIOUR_FIXTURES/$program.exe" "$@" || status=$?
    [ "$status" -ne 139 ] && break
  done
  return "$status"
}
fx_arcpack() { fx_program arcpack "$@" </dev/null; }

# fx_sample [FILE]: make_sample_archive's archive (default sample.arc).
fx_sample() { cp "$BEHAVIOUR_POOL/sample.arc" "${1:-sample.arc}"; }
# fx_shipped [FILE]: examples/sample.arc as the repository ships it.
fx_shipped() { cp "$BEHAVIOUR_REPO/examples/sample.arc" "${1:-shipped.arc}"; }
# fx_game [FILE]: the standard tree (fx_tree) packed by the fixtures' arcpack.
fx_game() { cp "$BEHAVIOUR_POOL/game.arc" "${1:-game.arc}"; }
# fx_big [FILE]: 40 entries of some KiB each, for -j.
fx_big() { cp "$BEHAVIOUR_POOL/big.arc" "${1:-big.arc}"; }

# fx_tree DIR: a small tree with nested directories, a Japanese name, a
# name with blanks and one with brackets.
fx_tree() {
  mkdir -p "$1/cg/chara" "$1/se" "$1/scenario"
  printf 'Some readme text.\n' >"$1/readme.txt"
  printf 'BM\0\0title picture\n' >"$1/cg/title.bmp"
  printf 'BM face\n' >"$1/cg/chara/face01.bmp"
  printf 'RIFF click\n' >"$1/se/click.wav"
  printf 'RIFF sound 00\n' >"$1/se/sound 00.wav"
  printf 'The cover page.\n' >"$1/scenario/表紙.txt"
  printf 'Chapter one.\n' >"$1/scenario/chapter1.txt"
  printf 'bracketed\n' >"$1/a[1].bmp"
}

# fx_file PATH TEXT: a file with printf %b's reading of TEXT, parents made.
fx_file() {
  mkdir -p "$(dirname "$1")"
  printf '%b' "$2" >"$1"
}

# fx_pack DIR ARCHIVE [OPTION...]: DIR packed by the fixtures' arcpack.
fx_pack() {
  local dir="$1" archive="$2"
  shift 2
  fx_arcpack -q "$@" "$dir" "$archive" >/dev/null
}

# fx_unpack ARCHIVE DIR: every entry written by the fixtures' arcpack -x.
fx_unpack() { fx_arcpack -x "$1" "$2" >/dev/null 2>&1 || true; }

# fx_raw FILE NAME DATA [NAME DATA]...: an archive written here, in plain
# bytes, whatever the programs would refuse: header "ARC", zero lead bytes,
# each entry's data right after the index. NAME and DATA are read as
# printf %b reads them (\x95 a byte). The header, the lead byte, an offset
# or size can be changed afterwards with fx_poke and fx_field.
fx_raw() {
  local file="$1"
  shift
  local -a names=() datas=()
  while [ "$#" -ge 2 ]; do
    names+=("$(printf '%bx' "$1")")
    names[-1]="${names[-1]%x}"
    datas+=("$2")
    shift 2
  done
  local count="${#names[@]}" index=3 i
  for ((i = 0; i < count; i++)); do
    local lead=4
    [ "$i" -eq 0 ] && lead=5
    index=$((index + lead + 8 + $(LC_ALL=C; printf '%s' "${names[i]}" | wc -c) + 1))
  done
  {
    printf 'ARC'
    local offset="$index"
    for ((i = 0; i < count; i++)); do
      if [ "$i" -eq 0 ]; then printf '\0\0\0\0\0'; else printf '\0\0\0\0'; fi
      local size
      size="$(printf '%b' "${datas[i]}" | wc -c)"
      fx_le32 "$offset"
      fx_le32 "$size"
      printf '%s\0' "${names[i]}"
      offset=$((offset + size))
    done
    for ((i = 0; i < count; i++)); do printf '%b' "${datas[i]}"; done
  } >"$file"
}

# fx_le32 VALUE: four bytes, least significant first.
fx_le32() {
  local v="$1" bytes
  printf -v bytes '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $(((v >> 8) & 255)) \
    $(((v >> 16) & 255)) $(((v >> 24) & 255))
  printf "$bytes"
}

# fx_field FILE AT VALUE: the 4-byte field at byte AT of FILE set to VALUE.
fx_field() { fx_le32 "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

# fx_poke FILE AT BYTES: BYTES (printf %b) written over FILE at byte AT.
fx_poke() { printf '%b' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

# fx_cut FILE LENGTH: FILE cut to LENGTH bytes.
fx_cut() { truncate -s "$2" "$1"; }

# fx_many FILE COUNT: an archive of COUNT one-byte entries named e0000.txt...
fx_many() {
  local file="$1" count="$2" i index=3
  index=$((3 + 1 + count * (4 + 8 + 10)))
  {
    printf 'ARC\0'
    for ((i = 0; i < count; i++)); do
      printf '\0\0\0\0'
      fx_le32 $((index + i))
      fx_le32 1
      printf 'e%04d.txt\0' "$i"
    done
    for ((i = 0; i < count; i++)); do printf 'x'; done
  } >"$file"
}
