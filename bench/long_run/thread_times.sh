#!/usr/bin/env bash
# Where a run's CPU time goes, thread by thread: samples /proc every 50 ms
# while the command runs and prints, for each thread that used 0.05 s or
# more, its CPU seconds (user + system) and when it last ran, in seconds
# from the start. Pin the command with taskset to see how it shares cores:
#   bench/long_run/thread_times.sh taskset -c 8,9 env QT_QPA_PLATFORM=offscreen build/bench/ui/window_long_run 1e-6
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: thread_times.sh COMMAND [ARG...]" >&2; exit 2; }
ticks="$(getconf CLK_TCK)"
samples="$(mktemp)"
trap 'rm -f "$samples"' EXIT
start="$(date +%s%N)"
"$@" &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  now="$(( ($(date +%s%N) - start) / 1000000 ))"
  for stat in /proc/"$pid"/task/*/stat; do
    # The fields after the command name, which may hold spaces.
    line="$(cat "$stat" 2>/dev/null)" || continue
    rest="${line##*) }"
    read -r -a field <<<"$rest"
    echo "$now ${stat%/stat} $(( field[11] + field[12] ))"
  done >>"$samples"
  sleep 0.05
done
wait "$pid"
awk -v hz="$ticks" '
  { if (!($2 in cpu) || $3 != cpu[$2]) { cpu[$2] = $3; last[$2] = $1 } }
  END {
    for (t in cpu) if (cpu[t] / hz >= 0.05) { n = split(t, p, "/"); printf "thread %s: %.2f s CPU, last ran at %.2f s\n", p[n], cpu[t] / hz, last[t] / 1000 }
  }' "$samples" | sort -t: -k2 -n
