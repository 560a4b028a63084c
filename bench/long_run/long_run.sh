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

run_pair() {
  local label="$1"; shift
  read -r refine_wall refine_rss < <(measure "$@" "$tool" --tolerance "$tolerance")
  read -r pass_wall pass_rss < <(measure "$@" "$tool" --tolerance "$tolerance" --steps "$steps")
  awk -v l="$label" -v rw="$refine_wall" -v pw="$pass_wall" -v rr="$refine_rss" -v pr="$pass_rss" \
    'BEGIN { printf "%-22s refine %6.2f s  one pass %6.2f s  ratio %.3f  peak %d kB (pass alone %d kB)\n", l, rw, pw, rw / pw, rr, pr }'
}

run_pair "all cores ($(nproc))"
if command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ]; then
  run_pair "2 cores (taskset 0,1)" taskset -c 0,1
fi

window_driver="$build/bench/ui/window_long_run"
if [ -x "$window_driver" ]; then
  read -r window_wall window_rss < <(measure env QT_QPA_PLATFORM=offscreen LC_ALL=C "$window_driver" "$tolerance")
  echo "window START           wall $window_wall s  peak $window_rss kB"
fi
