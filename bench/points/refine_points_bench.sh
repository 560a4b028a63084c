#!/usr/bin/env bash
# The cost of --points after a refinement: the wall time of
# `zevlon-run --tolerance TOL --points FILE` against `zevlon-run --tolerance TOL`
# alone (Euler, the window's defaults otherwise; 1e-6 accepts N = 167,772,160,
# a file of about 9.5 GB), on 2 and 4 cores (taskset), the median of REPEATS
# runs each. Ratios inside one run are what count; the machine may be shared.
# FILE is in $TMPDIR.
#   bench/points/refine_points_bench.sh [BUILD_DIR] [TOLERANCE] [REPEATS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
tolerance="${2:-1e-6}"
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

echo "zevlon-run --tolerance $tolerance, $(nproc) cores online, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
printf '%-6s %16s %14s %7s\n' cores "refinement (s)" "--points (s)" ratio
for cores in 2 4; do
  [ "$cores" -le "$(nproc)" ] || continue
  pin=(taskset -c "0-$((cores - 1))")
  alone="$(median_wall "${pin[@]}" "$tool" --tolerance "$tolerance")"
  points="$(median_wall "${pin[@]}" "$tool" --tolerance "$tolerance" --points "$work/points.csv")"
  printf '%-6s %16s %14s %7.2f\n' "$cores" "$alone" "$points" "$(awk -v a="$points" -v b="$alone" 'BEGIN { print a / b }')"
done
