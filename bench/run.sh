#!/usr/bin/env bash
# Times arcunpack and arcpack --extract beside GNU tar, bsdtar and two
# floors (one sequential copy of the archive's bytes; a program that only
# opens, writes and closes each file) on generated workloads, and checks
# every arcunpack and arcpack tree against tar's, byte for byte.
#   bash bench/run.sh [RUNS [WORKLOAD...]]
# RUNS (default 5) timed rounds follow one warm-up round; WORKLOADs are
# small, interleaved, mixed and large (default: all four).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
shift || true
if [ "$#" -gt 0 ]; then workloads=("$@"); else
  workloads=(small interleaved mixed large)
fi
build=${ARCUNPACK_BENCH_BUILD:-$root/build-bench}
tools=(arcunpack arcpack tar bsdtar cat floor)
declare -A arcunpack_median=()

for need in cmake tar bsdtar /usr/bin/time diff; do
  if ! command -v "$need" >/dev/null; then
    echo "missing $need: apt-get install -y cmake g++ tar libarchive-tools time diffutils" >&2
    exit 1
  fi
done

# tmpfs where there is one, so the disk does not time itself.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; else base=${TMPDIR:-/tmp}; fi
work=$(mktemp -d "$base/arcunpack-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "building in $build ..."
cmake -S "$root" -B "$build" -DARCUNPACK_BENCH=ON -DBUILD_TESTING=OFF >"$work/build.log" 2>&1 &&
  cmake --build "$build" -j2 --target arcunpack arcpack make_workload perfile_floor measure \
    >>"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
measure=$build/bench/measure

echo "machine: $(nproc) CPUs, $(uname -sr), work directory on $base ($(df -h --output=fstype "$base" | tail -1 | tr -d ' '))"
echo "runs: $runs after one warm-up; times are wall seconds from fork to wait,"
echo "cpu is user plus system seconds (steadier than wall on a busy machine)"

# Sets cmd (the command), in and stdout for one tool.
command_for() {
  in=/dev/null
  stdout=/dev/null
  case $1 in
    arcunpack) in=$wl/answers; cmd=("$build/arcunpack") ;;
    arcpack) cmd=("$build/arcpack" --extract "$wl/$kind.arc" "$out") ;;
    tar) cmd=(tar -xf "$wl/$kind.tar" -C "$out") ;;
    bsdtar) cmd=(bsdtar -xf "$wl/$kind.tar" -C "$out") ;;
    cat) stdout=$out/all.bytes; cmd=(cat "$wl/$kind.arc") ;;
    floor) cmd=("$build/bench/perfile_floor" "$wl/$kind.arc" "$wl/$kind.list" "$out") ;;
  esac
}

# arcunpack ends with status 1 when its run went through.
expected_status() { if [ "$1" = arcunpack ]; then echo 1; else echo 0; fi; }

fresh_output() { rm -rf "$out"; mkdir "$out"; }

check_tree() {
  if ! diff -r "$ref" "$out" >"$work/diff.txt" 2>&1; then
    echo "FAIL: $1's tree differs from tar's ($kind):" >&2
    head -5 "$work/diff.txt" >&2
    exit 1
  fi
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

ratio_line() {  # [who] tool target: who's median (arcunpack's) over the tool's
  local who=arcunpack
  if [ "$#" -eq 3 ]; then who=$1; shift; fi
  awk -v a="${med[$who]}" -v b="${med[$1]}" -v t="$2" -v n="$1" -v w="$who" 'BEGIN {
    r = a / b
    printf "  %-9s / %-7s %5.2fx", w, n, r
    if (t != "") printf "   target <= %.2fx: %s", t, (r <= t ? "met" : "NOT MET")
    printf "\n" }'
}

for kind in "${workloads[@]}"; do
  wl=$work/$kind
  out=$wl/out
  ref=$wl/ref
  mkdir -p "$wl"
  "$build/bench/make_workload" "$kind" "$wl"
  printf '%s\n%s\n0\n' "$wl/$kind.arc" "$out" >"$wl/answers"
  mkdir "$ref"
  tar -xf "$wl/$kind.tar" -C "$ref"
  files=$(grep -c '^file ' "$wl/$kind.list")
  bytes=$(du -sb "$wl/$kind.arc" | cut -f1)
  echo
  echo "== $kind: $files files, $((bytes / 1048576)) MiB; load before: $(cut -d' ' -f1-3 /proc/loadavg)"

  # Warm-up round, under /usr/bin/time -v for the peak memory; every tree
  # but cat's must equal tar's.
  declare -A rss=() med=() low=() high=()
  for tool in "${tools[@]}"; do
    fresh_output
    command_for "$tool"
    status=0
    /usr/bin/time -v -o "$work/time.txt" "${cmd[@]}" <"$in" >"$stdout" || status=$?
    if [ "$status" != "$(expected_status "$tool")" ]; then
      echo "FAIL: $tool ended with status $status" >&2
      exit 1
    fi
    rss[$tool]=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
    case $tool in
      cat) cmp -s "$out/all.bytes" "$wl/$kind.arc" || { echo "FAIL: cat" >&2; exit 1; } ;;
      *) check_tree "$tool" ;;
    esac
  done

  : >"$wl/times"
  for ((run = 1; run <= runs; run++)); do
    for tool in "${tools[@]}"; do
      fresh_output
      command_for "$tool"
      read -r seconds _ status cpu < <("$measure" "$in" "$stdout" "${cmd[@]}")
      if [ "$status" != "$(expected_status "$tool")" ]; then
        echo "FAIL: $tool ended with status $status" >&2
        exit 1
      fi
      echo "$tool $seconds $cpu" >>"$wl/times"
      case $tool in arcunpack | arcpack) check_tree "$tool" ;; esac
    done
  done
  rm -rf "$out"

  printf '  %-10s %9s %19s %9s %14s\n' tool "median s" "min-max s" "cpu s" "peak RSS KiB"
  for tool in "${tools[@]}"; do
    med[$tool]=$(awk -v t="$tool" '$1 == t {print $2}' "$wl/times" | median)
    low[$tool]=$(awk -v t="$tool" '$1 == t {print $2}' "$wl/times" | sort -g | head -1)
    high[$tool]=$(awk -v t="$tool" '$1 == t {print $2}' "$wl/times" | sort -g | tail -1)
    cpu=$(awk -v t="$tool" '$1 == t {print $3}' "$wl/times" | median)
    printf '  %-10s %9.4f %9.4f-%-9.4f %9.4f %14s\n' "$tool" "${med[$tool]}" \
      "${low[$tool]}" "${high[$tool]}" "$cpu" "${rss[$tool]}"
  done
  case $kind in
    small) t_tar=0.9 t_bsd="" t_cat="" t_floor="" ;;
    mixed) t_tar="" t_bsd="" t_cat=1.2 t_floor="" ;;
    large) t_tar="" t_bsd="" t_cat=1.05 t_floor="" ;;
    *) t_tar="" t_bsd="" t_cat="" t_floor="" ;;
  esac
  ratio_line tar "$t_tar"
  ratio_line bsdtar "$t_bsd"
  ratio_line cat "$t_cat"
  ratio_line floor "$t_floor"
  case $kind in
    small) p_tar=0.8 p_cat="" ;;
    mixed) p_tar="" p_cat=1.15 ;;
    large) p_tar="" p_cat=1.05 ;;
    *) p_tar="" p_cat="" ;;
  esac
  ratio_line arcpack tar "$p_tar"
  ratio_line arcpack cat "$p_cat"
  for who in arcunpack arcpack; do
    awk -v r="${rss[$who]}" -v w="$who" 'BEGIN {
      printf "  %-9s peak RSS %d KiB   target <= 3072 KiB: %s\n", w, r, (r <= 3072 ? "met" : "NOT MET") }'
  done
  echo "  load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  arcunpack_median[$kind]=${med[arcunpack]}
  rm -rf "$wl"
done

# The same files, directories changing at every entry instead of 30 times.
if [ -n "${arcunpack_median[small]:-}" ] && [ -n "${arcunpack_median[interleaved]:-}" ]; then
  echo
  awk -v s="${arcunpack_median[small]}" -v i="${arcunpack_median[interleaved]}" 'BEGIN {
    printf "directory pass, interleaved minus small (arcunpack medians): %+.4f s\n", i - s }'
fi
