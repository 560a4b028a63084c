#!/usr/bin/env bash
# The cost of --points: the wall time of `zevlon-run --steps N --points FILE`
# against `zevlon-run --steps N` alone (Euler, the window's defaults), on 1, 2
# and 4 cores (taskset), the median of REPEATS runs each. Ratios inside one
# run are what count; the machine may be shared. FILE is in $TMPDIR (about
# 60 bytes a step).
#   bench/points/points_bench.sh [BUILD_DIR] [STEPS] [REPEATS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
steps="${2:-10000000}"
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

echo "zevlon-run --steps $steps, $(nproc) cores online, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
printf '%-6s %10s %14s %7s\n' cores "pass (s)" "--points (s)" ratio
for cores in 1 2 4; do
  [ "$cores" -le "$(nproc)" ] || continue
  pin=(taskset -c "0-$((cores - 1))")
  pass="$(median_wall "${pin[@]}" "$tool" --steps "$steps")"
  points="$(median_wall "${pin[@]}" "$tool" --steps "$steps" --points "$work/points.csv")"
  printf '%-6s %10s %14s %7.2f\n' "$cores" "$pass" "$points" "$(awk -v a="$points" -v b="$pass" 'BEGIN { print a / b }')"
done
