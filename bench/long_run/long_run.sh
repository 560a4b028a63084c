#!/usr/bin/env bash
# The wall time of a whole refinement against one pass of the accepted count
# alone, and the peak memory, for the batch tool and for the window's START
# (when its benchmark driver is built), on 1, 2 and 4 cores (taskset); then
# the same ratio for a short run, timed over many runs. Ratios inside one run
# are what count: the machine may be shared.
#   bench/long_run/long_run.sh [BUILD_DIR] [TOLERANCE]
# LONG_RUN_CORES picks the core counts (default "1 2 4"), LONG_RUN_REPEATS how
# often each long command runs, in turn with the others, for the median wall
# time and the largest peak (default 3), LONG_RUN_SHORT_RUNS the repetitions
# of the short run (default 200, 0 to leave it out).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
tolerance="${2:-1e-6}"
tool="$build/src/cli/zevlon-run"
window_driver="$build/bench/ui/window_long_run"
cores="${LONG_RUN_CORES:-1 2 4}"
short_runs="${LONG_RUN_SHORT_RUNS:-200}"
repeats="${LONG_RUN_REPEATS:-3}"

# Prints "<wall seconds> <max rss kB>" of a command.
measure() {
  local report
  report="$( { /usr/bin/time -v "$@" >/dev/null; } 2>&1 )"
  local wall rss
  wall="$(grep 'Elapsed (wall clock)' <<<"$report" | awk '{print $NF}' | awk -F: '{ if (NF == 3) print $1*3600 + $2*60 + $3; else print $1*60 + $2 }')"
  rss="$(grep 'Maximum resident set size' <<<"$report" | awk '{print $NF}')"
  echo "$wall $rss"
}

# "<median wall> <largest max rss>" of the "<wall> <rss>" lines on stdin.
median_and_peak() {
  sort -g | awk '{ wall[NR] = $1; if ($2 > rss) rss = $2 } END { print wall[int((NR + 1) / 2)], rss }'
}

# The wall seconds of `count` runs of a command, one after another.
repeat_seconds() {
  local count="$1"; shift
  local start end
  start="$(date +%s%N)"
  for ((i = 0; i < count; ++i)); do "$@" >/dev/null; done
  end="$(date +%s%N)"
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }'
}

# The `n` cores least busy over the last second, as a taskset list: on a
# shared machine the others' work moves about, and a pinned run should not
# land where it is. ZEVLON_BENCH_CPUS (a list such as 8,9,10,11) names the
# cores to take instead, first ones first.
cpu_list() {
  local n="$1" before after
  if [ -n "${ZEVLON_BENCH_CPUS:-}" ]; then
    echo "$ZEVLON_BENCH_CPUS" | tr , '\n' | head -n "$n" | paste -sd, -
    return
  fi
  before="$(grep '^cpu[0-9]' /proc/stat)"
  sleep 1
  after="$(grep '^cpu[0-9]' /proc/stat)"
  paste <(echo "$before") <(echo "$after") |
    awk '{ w = NF / 2; busy = ($(w+2)+$(w+3)+$(w+4)) - ($2+$3+$4); idle = $(w+5) - $5;
           print busy / (busy + idle + 1), substr($1, 4) }' |
    sort -n | head -n "$n" | awk '{print $2}' | paste -sd, -
}

steps="$("$tool" --tolerance "$tolerance" | awk '$1 == "steps" {print $2}')"
echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores online"
echo "long run: Euler, tolerance $tolerance, accepts $steps steps; medians of $repeats runs"
for n in $cores; do
  [ "$(nproc)" -ge "$n" ] || continue
  pin=(taskset -c "$(cpu_list "$n")")
  echo "${n} core(s) on ${pin[2]}"
  pass_runs="" refine_runs="" window_runs=""
  for ((r = 0; r < repeats; ++r)); do
    pass_runs+="$(measure "${pin[@]}" "$tool" --tolerance "$tolerance" --steps "$steps")"$'\n'
    refine_runs+="$(measure "${pin[@]}" "$tool" --tolerance "$tolerance")"$'\n'
    if [ -x "$window_driver" ]; then
      window_runs+="$(measure "${pin[@]}" env QT_QPA_PLATFORM=offscreen LC_ALL=C "$window_driver" "$tolerance")"$'\n'
    else
      window_runs+=$'0 0\n'
    fi
  done
  read -r pass_wall pass_rss < <(printf '%s' "$pass_runs" | median_and_peak)
  read -r refine_wall refine_rss < <(printf '%s' "$refine_runs" | median_and_peak)
  read -r window_wall window_rss < <(printf '%s' "$window_runs" | median_and_peak)
  awk -v n="$n" -v pw="$pass_wall" -v rw="$refine_wall" -v ww="$window_wall" -v rr="$refine_rss" -v wr="$window_rss" \
    'BEGIN { printf "%d core(s): one pass %6.2f s | zevlon-run %6.2f s (%.3f), peak %6d kB | window START %6.2f s (%.3f), peak %6d kB\n", n, pw, rw, rw / pw, rr, ww, ww / pw, wr }'
done

[ "$short_runs" -gt 0 ] || exit 0
short=(--method rk4 --tolerance 1e-6)
short_steps="$("$tool" "${short[@]}" | awk '$1 == "steps" {print $2}')"
echo "short run: Runge-Kutta, tolerance 1e-6, accepts $short_steps steps; $short_runs runs of each"
for n in $cores; do
  [ "$(nproc)" -ge "$n" ] || continue
  pin=(taskset -c "$(cpu_list "$n")")
  pass_wall="$(repeat_seconds "$short_runs" "${pin[@]}" "$tool" "${short[@]}" --steps "$short_steps")"
  refine_wall="$(repeat_seconds "$short_runs" "${pin[@]}" "$tool" "${short[@]}")"
  awk -v n="$n" -v c="$short_runs" -v pw="$pass_wall" -v rw="$refine_wall" \
    'BEGIN { printf "%d core(s): one pass %.2f ms | zevlon-run %.2f ms (%.3f)\n", n, pw / c * 1000, rw / c * 1000, rw / pw }'
done
