#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times arcunpack and arcpack --extract beside GNU tar, bsdtar and the
# floors (one sequential copy of the archive's bytes; a program that only
# opens, writes and closes each file, from a mapping or by preads), and
# arcpack's packing beside tar -cf and cat of the same files, on generated
# workloads, on tmpfs and on the disk the repository is on. Every tree an
# unpacker makes is checked against tar's, byte for byte, and every archive
# arcpack packs against the tree.
#   bash bench/run.sh [RUNS [WORKLOAD...]]
# RUNS (default 5) timed rounds follow one warm-up round; WORKLOADs are
# small, interleaved, mixed and large (default: all four).
# ARCUNPACK_BENCH_ON=tmpfs or =disk keeps to one file system.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
shift || true
if [ "$#" -gt 0 ]; then workloads=("$@"); else
  workloads=(small interleaved mixed large)
fi
build=${ARCUNPACK_BENCH_BUILD:-$root/build-bench}
jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi

for need in cmake tar bsdtar diff cmp; do
  if ! command -v "$need" >/dev/null; then
    echo "missing $need: apt-get install -y cmake g++ tar libarchive-tools diffutils" >&2
    exit 1
  fi
done

# tmpfs, so the disk does not time itself, and the disk under the
# repository, which the files of a real run land on. Each gets its own
# work directory; both are removed at the end.
bases=()
case ${ARCUNPACK_BENCH_ON:-both} in
  tmpfs | both)
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then bases+=(/dev/shm); fi ;;
esac
case ${ARCUNPACK_BENCH_ON:-both} in
  disk | both) bases+=("$root") ;;
esac
works=()
cleanup() { for w in "${works[@]}"; do rm -rf "$w"; done; }
trap cleanup EXIT
logs=$(mktemp -d "${TMPDIR:-/tmp}/arcunpack-bench-log.XXXXXX")
works+=("$logs")

echo "building in $build ..."
cmake -S "$root" -B "$build" -DARCUNPACK_BENCH=ON -DBUILD_TESTING=OFF >"$logs/build.log" 2>&1 &&
  cmake --build "$build" -j2 --target arcunpack arcpack make_workload perfile_floor measure \
    >>"$logs/build.log" 2>&1 || { cat "$logs/build.log" >&2; exit 1; }
measure=$build/bench/measure

# arcpack's parallel extraction, once it is there.
unpack_tools=(arcunpack arcpack)
if "$build/arcpack" --help 2>&1 | grep -q -- '--jobs'; then
  unpack_tools+=(arcpack-j1 arcpack-jN)
  jobs_note="arcpack-j1 is -j 1, arcpack-jN is -j $jobs"
else
  jobs_note="arcpack -x -j rows skipped: arcpack --help mentions no --jobs"
fi
unpack_tools+=(tar bsdtar cat floor floor-pread)
# The floor by each way of moving bytes, one stream and -j N's: the best of
# each is what the unpackers are held to.
floors1=(floor floor-pread floor-p1m floor-copy floor-splice)
floorsN=(floorN-p1m floorN-map floorN-copy floorN-splice)
unpack_tools+=(floor-p1m floor-copy floor-splice "${floorsN[@]}")
pack_tools=(pack like tar-c cat-files cat-sync)

echo "machine: $(nproc) CPUs, $(uname -sr)"
echo "runs: $runs after one warm-up; times are wall seconds from fork to wait,"
echo "cpu is user plus system seconds (steadier than wall on a busy machine),"
echo "peak RSS the largest of the runs' (the floors' counts the mapped archive)"
echo "a ratio is the median of the rounds' ratios (medians: of the two medians)"
echo "$jobs_note"
echo "floor: perfile_floor, write() of at most 1 MiB from a mapping populated a"
echo "window at a time; floor-pread: the same with 128 KiB preads"
echo "floor-p1m: 1 MiB preads; floor-copy: copy_file_range; floor-splice:"
echo "splices through a pipe of 1 MiB; floorN-*: the same on $jobs threads"
echo "(p1m, map, copy, splice); the best floor of each kind is named"
echo "pack: arcpack DIR X; like: arcpack --like ARCHIVE DIR X; tar-c: tar -cf X"
echo "of the tree; cat-files: cat of its files into X; cat-sync: the same, then"
echo "sync X (arcpack writes its archive through to the disk before it is put"
echo "in place, the others do not)"

# Sets cmd (the command), in and stdout for one tool.
command_for() {
  in=/dev/null
  stdout=/dev/null
  case $1 in
    arcunpack) in=$wl/answers; cmd=("$build/arcunpack") ;;
    arcpack) cmd=("$build/arcpack" --extract "$wl/$kind.arc" "$out") ;;
    arcpack-j1) cmd=("$build/arcpack" --extract -j 1 "$wl/$kind.arc" "$out") ;;
    arcpack-jN) cmd=("$build/arcpack" --extract -j "$jobs" "$wl/$kind.arc" "$out") ;;
    tar) cmd=(tar -xf "$wl/$kind.tar" -C "$out") ;;
    bsdtar) cmd=(bsdtar -xf "$wl/$kind.tar" -C "$out") ;;
    cat) stdout=$out/all.bytes; cmd=(cat "$wl/$kind.arc") ;;
    floor) cmd=("$build/bench/perfile_floor" --method=map "$wl/$kind.arc" "$wl/$kind.list" "$out") ;;
    floor-pread) cmd=("$build/bench/perfile_floor" --method=pread "$wl/$kind.arc" "$wl/$kind.list" "$out") ;;
    floor-p1m) cmd=("$build/bench/perfile_floor" --method=pread --read=1024 "$wl/$kind.arc" "$wl/$kind.list" "$out") ;;
    floor-copy) cmd=("$build/bench/perfile_floor" --method=copy "$wl/$kind.arc" "$wl/$kind.list" "$out") ;;
    floorN-p1m) cmd=("$build/bench/perfile_floor" --method=pread --read=1024 --threads="$jobs" "$wl/$kind.arc" "$wl/$kind.list" "$out") ;;
    floorN-map) cmd=("$build/bench/perfile_floor" --method=map --threads="$jobs" "$wl/$kind.arc" "$wl/$kind.list" "$out") ;;
    floorN-copy) cmd=("$build/bench/perfile_floor" --method=copy --threads="$jobs" "$wl/$kind.arc" "$wl/$kind.list" "$out") ;;
    floor-splice) cmd=("$build/bench/perfile_floor" --method=splice "$wl/$kind.arc" "$wl/$kind.list" "$out") ;;
    floorN-splice) cmd=("$build/bench/perfile_floor" --method=splice --threads="$jobs" "$wl/$kind.arc" "$wl/$kind.list" "$out") ;;
    pack) cmd=("$build/arcpack" "$ref" "$packed") ;;
    like) cmd=("$build/arcpack" --like "$wl/$kind.arc" "$ref" "$packed") ;;
    tar-c) cmd=(tar -cf "$packed" -C "$ref" .) ;;
    cat-files) stdout=$packed; cmd=(cat "${ref_files[@]}") ;;
    cat-sync) cmd=(sh -c 'cat "$@" >"$0" && sync "$0"' "$packed" "${ref_files[@]}") ;;
  esac
}

# arcunpack ends with status 1 when its run went through.
expected_status() { if [ "$1" = arcunpack ]; then echo 1; else echo 0; fi; }

# On a disk, what the last run left to be written goes out before the next
# is timed: otherwise each run pays for some of the one before it, and the
# ext4 rows say more of the order of the tools than of the tools.
fresh_output() { rm -rf "$out" "$packed"; mkdir "$out"; sync -f "$out"; }

check_tree() {
  if ! diff -r "$ref" "$out" >"$logs/diff.txt" 2>&1; then
    echo "FAIL: $1's tree differs from tar's ($kind on $fs):" >&2
    head -5 "$logs/diff.txt" >&2
    exit 1
  fi
}

# A packed archive holds the tree's files, and --like gives back the
# workload's archive byte for byte.
check_packed() {
  case $1 in
    pack)
      if ! "$build/arcpack" --diff "$packed" "$ref" >"$logs/diff.txt" 2>&1; then
        echo "FAIL: arcpack's archive differs from the tree ($kind on $fs):" >&2
        head -5 "$logs/diff.txt" >&2
        exit 1
      fi ;;
    like)
      cmp -s "$packed" "$wl/$kind.arc" ||
        { echo "FAIL: arcpack --like did not give back $kind.arc ($fs)" >&2; exit 1; } ;;
  esac
}

check_run() {
  case $1 in
    cat) cmp -s "$out/all.bytes" "$wl/$kind.arc" || { echo "FAIL: cat" >&2; exit 1; } ;;
    tar-c | cat-files | cat-sync) ;;
    pack | like) check_packed "$1" ;;
    *) check_tree "$1" ;;
  esac
}

# One tool once: its time, peak RSS and cpu go to the times file.
run_tool() {
  fresh_output
  command_for "$1"
  read -r seconds rss status cpu < <("$measure" "$in" "$stdout" "${cmd[@]}")
  if [ "$status" != "$(expected_status "$1")" ]; then
    echo "FAIL: $1 ended with status $status ($kind on $fs)" >&2
    exit 1
  fi
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

# who tool target: the median of who's time over the tool's in each round,
# and beside it the ratio of their medians. A round runs every tool one
# after another, so its ratio is taken while the machine is as fast for
# both; the machine's slow and fast spells, which move a median by more
# than a tool does, cancel out.
ratio_line() {
  local per
  per=$(awk -v a="$1" -v b="$2" '$1 == a {x[$5] = $2} $1 == b {y[$5] = $2}
    END {for (r in x) if (r in y && y[r] > 0) print x[r] / y[r]}' "$wl/times" | median)
  awk -v p="$per" -v a="${med[$1]}" -v b="${med[$2]}" -v t="$3" -v n="$2" -v w="$1" 'BEGIN {
    printf "  %-11s / %-13s %5.2fx (medians %5.2fx)", w, n, p, a / b
    if (t != "") printf "   target <= %.2fx: %s", t, (p <= t ? "met" : "NOT MET")
    printf "\n" }'
}

rss_line() {  # tool limit-KiB
  awk -v r="${rss[$1]}" -v w="$1" -v t="$2" 'BEGIN {
    printf "  %-11s peak RSS %d KiB   target <= %d KiB: %s\n", w, r, t, (r <= t ? "met" : "NOT MET") }'
}

# The tool of those named whose median is the least.
fastest() {
  local best=$1 tool
  for tool in "$@"; do
    if awk -v a="${med[$tool]}" -v b="${med[$best]}" 'BEGIN {exit !(a < b)}'; then best=$tool; fi
  done
  echo "$best"
}

# Prints the rows of `tools` from the times file.
table() {
  printf '  %-13s %9s %19s %9s %14s\n' tool "median s" "min-max s" "cpu s" "peak RSS KiB"
  for tool in "$@"; do
    med[$tool]=$(awk -v t="$tool" '$1 == t {print $2}' "$wl/times" | median)
    local low high cpu
    low=$(awk -v t="$tool" '$1 == t {print $2}' "$wl/times" | sort -g | head -1)
    high=$(awk -v t="$tool" '$1 == t {print $2}' "$wl/times" | sort -g | tail -1)
    cpu=$(awk -v t="$tool" '$1 == t {print $4}' "$wl/times" | median)
    rss[$tool]=$(awk -v t="$tool" '$1 == t {print $3}' "$wl/times" | sort -g | tail -1)
    printf '  %-13s %9.4f %9.4f-%-9.4f %9.4f %14s\n' "$tool" "${med[$tool]}" \
      "$low" "$high" "$cpu" "${rss[$tool]}"
  done
}

declare -A arcunpack_median=()
# The unpackers' medians by workload, for the interleaved rows.
declare -A layout_median=()
for base in "${bases[@]}"; do
  case $base in
    /dev/shm) work=$(mktemp -d "$base/arcunpack-bench.XXXXXX") ;;
    *) work=$(mktemp -d "$base/build-bench-work.XXXXXX") ;;  # ignored by git
  esac
  works+=("$work")
  fs=$(df --output=fstype "$work" | tail -1 | tr -d ' ')
  fs="$fs ($base)"
  for kind in "${workloads[@]}"; do
    wl=$work/$kind
    out=$wl/out
    ref=$wl/ref
    packed=$wl/packed.arc
    mkdir -p "$wl"
    "$build/bench/make_workload" "$kind" "$wl"
    printf '%s\n%s\n0\n' "$wl/$kind.arc" "$out" >"$wl/answers"
    mkdir "$ref"
    tar -xf "$wl/$kind.tar" -C "$ref"
    # On the disk, nothing of the workload is still being written out while
    # the tools run.
    sync -f "$wl/$kind.arc"
    ref_files=()
    while read -r _ _ _ path; do ref_files+=("$ref/$path"); done < <(grep '^file ' "$wl/$kind.list")
    files=${#ref_files[@]}
    bytes=$(du -sb "$wl/$kind.arc" | cut -f1)
    echo
    echo "== $kind on $fs: $files files, $((bytes / 1048576)) MiB; load before: $(cut -d' ' -f1-3 /proc/loadavg)"

    tools=("${unpack_tools[@]}" "${pack_tools[@]}")
    : >"$wl/times"
    # Round 0 warms up, is not counted and checks every output; later rounds
    # check the project's own. Each round starts one tool further on: first
    # in every round, after the last round's packing, arcunpack came out at
    # 1.12x the per-file floor, where the two side by side took 1.00-1.03x.
    for ((run = 0; run <= runs; run++)); do
      for ((turn = 0; turn < ${#tools[@]}; turn++)); do
        tool=${tools[$(((turn + run) % ${#tools[@]}))]}
        run_tool "$tool"
        case $run:$tool in
          0:* | *:arcunpack | *:arcpack* | *:pack | *:like) check_run "$tool" ;;
        esac
        if [ "$run" -gt 0 ]; then echo "$tool $seconds $rss $cpu $run" >>"$wl/times"; fi
      done
    done
    rm -rf "$out" "$packed"

    declare -A rss=() med=()
    echo " unpacking:"
    table "${unpack_tools[@]}"
    floor=$(fastest "${floors1[@]}")
    floorN=$(fastest "${floorsN[@]}")
    echo "  (the fastest floor here: $floor; on $jobs threads: $floorN)"
    case $kind in
      small) t_tar=0.9 t_cat="" j_tar=0.5 j_cat="" ;;
      mixed) t_tar="" j_tar=""
        case $base in /dev/shm) t_cat=1.2 j_cat=0.3 ;; *) t_cat=1.45 j_cat=0.45 ;; esac ;;
      large) t_tar="" j_tar=""
        case $base in /dev/shm) t_cat=1.15 j_cat=0.3 ;; *) t_cat=1.0 j_cat=0.35 ;; esac ;;
      *) t_tar="" t_cat="" j_tar="" j_cat="" ;;
    esac
    t_floor=""
    case $kind in small | mixed | large) t_floor=1.05 ;; esac
    ratio_line arcunpack tar "$t_tar"
    ratio_line arcunpack bsdtar ""
    ratio_line arcunpack cat "$t_cat"
    ratio_line arcunpack "$floor" "$t_floor"
    ratio_line arcpack tar ""
    ratio_line arcpack cat ""
    ratio_line arcpack "$floor" ""
    if [ -n "${med[arcpack-jN]:-}" ]; then
      ratio_line arcpack-j1 arcunpack 1.05
      ratio_line arcpack-jN "$floorN" "$t_floor"
    fi
    if [ -n "${med[arcpack-jN]:-}" ]; then
      ratio_line arcpack-j1 cat ""
      ratio_line arcpack-jN tar "$j_tar"
      ratio_line arcpack-jN cat "$j_cat"
    fi
    rss_line arcunpack 3072
    if [ -n "${med[arcpack-jN]:-}" ]; then rss_line arcpack-jN 4096; fi

    echo " packing:"
    table "${pack_tools[@]}"
    case $kind in
      small) p_tar=1.0 p_cat="" ;;
      mixed | large) p_tar="" p_cat=1.1 ;;
      *) p_tar="" p_cat="" ;;
    esac
    for who in pack like; do
      ratio_line "$who" tar-c "$p_tar"
      ratio_line "$who" cat-files "$p_cat"
      ratio_line "$who" cat-sync ""
    done
    echo "  load after: $(cut -d' ' -f1-3 /proc/loadavg)"
    arcunpack_median[$kind on $fs]=${med[arcunpack]}
    for tool in arcunpack arcpack arcpack-j1; do
      if [ -n "${med[$tool]:-}" ]; then layout_median[$tool $kind on $fs]=${med[$tool]}; fi
    done
    rm -rf "$wl"
  done

  # The same files, directories changing at every entry instead of 30 times.
  if [ -n "${arcunpack_median[small on $fs]:-}" ] &&
    [ -n "${arcunpack_median[interleaved on $fs]:-}" ]; then
    echo
    awk -v s="${arcunpack_median[small on $fs]}" -v i="${arcunpack_median[interleaved on $fs]}" -v f="$fs" 'BEGIN {
      printf "directory pass on %s, interleaved minus small (arcunpack medians): %+.4f s\n", f, i - s }'
  fi
  # Interleaved against small: each directory is made and opened once a
  # run, so the layout costs nothing of its own.
  for tool in arcunpack arcpack arcpack-j1; do
    if [ -n "${layout_median[$tool small on $fs]:-}" ] &&
      [ -n "${layout_median[$tool interleaved on $fs]:-}" ]; then
      awk -v s="${layout_median[$tool small on $fs]}" -v i="${layout_median[$tool interleaved on $fs]}" -v w="$tool" 'BEGIN {
        r = i / s
        printf "  %-11s interleaved / small %5.2fx   target <= 1.10x: %s\n", w, r, (r <= 1.1 ? "met" : "NOT MET") }'
    fi
  done
  rm -rf "$work"
done
