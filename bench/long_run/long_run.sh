#!/usr/bin/env bash
# Long runs: the wall time of a whole refinement against one pass of the
# accepted count alone, and the peak memory, for the batch tool (and for the
# window when its benchmark driver is built). Ratios inside one run are what
# count; the machine may be shared.
#   bench/long_run/long_run.sh [BUILD_DIR] [TOLERANCE]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
tolerance="${2:-1e-6}"
tool="$build/src/cli/zevlon-run"

# Prints "<wall seconds> <max rss kB>" of a command.
measure() {
  local report
  report="$( { /usr/bin/time -v "$@" >/dev/null; } 2>&1 )"
  local wall rss
  wall="$(grep 'Elapsed (wall clock)' <<<"$report" | awk '{print $NF}' | awk -F: '{ if (NF == 3) print $1*3600 + $2*60 + $3; else print $1*60 + $2 }')"
  rss="$(grep 'Maximum resident set size' <<<"$report" | awk '{print $NF}')"
  echo "$wall $rss"
}

steps="$("$tool" --tolerance "$tolerance" | awk '$1 == "steps" {print $2}')"
echo "tolerance $tolerance accepts $steps steps (Euler, the window's defaults)"

window_driver="$build/bench/ui/window_long_run"
# One pass alone against the batch tool's refinement and the window's START.
run_row() {
  local label="$1"; shift
  read -r pass_wall pass_rss < <(measure "$@" "$tool" --tolerance "$tolerance" --steps "$steps")
  read -r refine_wall refine_rss < <(measure "$@" "$tool" --tolerance "$tolerance")
  local window_wall=0 window_rss=0
  if [ -x "$window_driver" ]; then
    read -r window_wall window_rss < <(measure "$@" env QT_QPA_PLATFORM=offscreen LC_ALL=C "$window_driver" "$tolerance")
  fi
  awk -v l="$label" -v pw="$pass_wall" -v rw="$refine_wall" -v ww="$window_wall" -v rr="$refine_rss" -v wr="$window_rss" \
    'BEGIN { printf "%-14s one pass %6.2f s | zevlon-run %6.2f s (%.3f), peak %6d kB | window %6.2f s (%.3f), peak %6d kB\n", l, pw, rw, rw / pw, rr, ww, ww / pw, wr }'
}

run_row "all $(nproc) cores"
if command -v taskset >/dev/null; then
  [ "$(nproc)" -ge 4 ] && run_row "4 cores" taskset -c 0-3
  [ "$(nproc)" -ge 2 ] && run_row "2 cores" taskset -c 0,1
fi
