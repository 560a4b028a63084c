#!/usr/bin/env bash
# The cost of --points: the wall time of `zevlon-run RUN --points FILE`
# against `zevlon-run RUN` alone (Euler, the window's defaults otherwise), the
# median of REPEATS runs each on a few core counts (taskset). RUN is
# `--steps STEPS` (one fixed pass; 1, 2 and 4 cores), or with --refine
# `--tolerance TOLERANCE` (a refinement; 2 and 4 cores; 1e-6 accepts
# N = 167,772,160, a file of about 9.5 GB). Ratios inside one run are what
# count; the machine may be shared. ZEVLON_BENCH_CPUS (a list such as
# 8,9,10,11) names the cores to pin to instead of 0, 1, ... FILE is in $TMPDIR (about 60 bytes a step).
# Last, dd writes as many bytes to the same place: the speed of the output itself.
#   bench/points/points_bench.sh [BUILD_DIR] [STEPS] [REPEATS]
#   bench/points/points_bench.sh --refine [BUILD_DIR] [TOLERANCE] [REPEATS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
refine=false
if [ "${1:-}" = --refine ]; then
  refine=true
  shift
fi
build="${1:-$root/build}"
if $refine; then
  run=(--tolerance "${2:-1e-6}")
  core_counts=(2 4)
else
  run=(--steps "${2:-10000000}")
  core_counts=(1 2 4)
fi
repeats="${3:-3}"
tool="$build/src/cli/zevlon-run"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The median wall time in seconds of REPEATS runs of a command. The previous
# run's file is removed first, so freeing it is not counted.
median_wall() {
  local walls=()
  for _ in $(seq "$repeats"); do
    rm -f "$work/points.csv"
    sync
    walls+=("$( { /usr/bin/time -f '%e' "$@" >/dev/null; } 2>&1 | tail -n 1)")
  done
  printf '%s\n' "${walls[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

echo "zevlon-run ${run[*]}, $(nproc) cores online, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
printf '%-6s %10s %14s %7s\n' cores "alone (s)" "--points (s)" ratio
for cores in "${core_counts[@]}"; do
  [ "$cores" -le "$(nproc)" ] || continue
  pin=(taskset -c "$(echo "${ZEVLON_BENCH_CPUS:-$(seq -s, 0 $((cores - 1)))}" | tr , '\n' | head -n "$cores" | paste -sd, -)")
  alone="$(median_wall "${pin[@]}" "$tool" "${run[@]}")"
  points="$(median_wall "${pin[@]}" "$tool" "${run[@]}" --points "$work/points.csv")"
  printf '%-6s %10s %14s %7.2f\n' "$cores" "$alone" "$points" "$(awk -v a="$points" -v b="$alone" 'BEGIN { print a / b }')"
done

# The output speed: the same number of bytes written by dd (zeros, 1 MiB
# blocks, one core), the median of REPEATS runs like the others. A file larger
# than the kernel lets stay dirty in memory is written at the disk's speed.
bytes="$(stat -c %s "$work/points.csv")"
rm -f "$work/points.csv"
dd_wall="$(median_wall taskset -c "$(echo "${ZEVLON_BENCH_CPUS:-0}" | cut -d, -f1)" \
  dd if=/dev/zero of="$work/points.csv" bs=1M count="$(( (bytes + 1048575) / 1048576 ))" status=none)"
echo "the file's $bytes bytes written by dd: $dd_wall s"
