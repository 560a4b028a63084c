#!/usr/bin/env bash
# The progress dialog's forecast against the real end of a START of the
# window, on 1, 2 and 4 cores (taskset), for Euler at tolerances 1E-6 and
# 2E-7 (Runge-Kutta's runs end too soon to forecast): the summary line of
# each run (forecast / real time left over the readings from a quarter of the
# run on).
#   bench/ui/forecast.sh [BUILD_DIR]
# The cores are the last ones online (ZEVLON_BENCH_CPU names the last); on a
# shared machine other work on them skews the pace mid-run: compare on a
# quiet one (`uptime`).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/ui/forecast_bench"
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }
last="${ZEVLON_BENCH_CPU:-$(($(nproc) - 1))}"
for cores in "$last" "$((last - 1))-$last" "$((last - 3))-$last"; do
  for tolerance in 1e-6 2e-7; do
    summary="$(QT_QPA_PLATFORM=offscreen LC_ALL=ru_RU.UTF-8 taskset -c "$cores" "$bench" "$tolerance" 2>/dev/null | tail -1)"
    printf 'cores %-6s tolerance %-5s %s\n' "$cores" "$tolerance" "$summary"
  done
done
