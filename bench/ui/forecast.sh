#!/usr/bin/env bash
# The progress dialog's forecast against the real end of a START of the
# window, on 1, 2 and 4 cores (taskset), for Euler at tolerances 1E-6 and
# 2E-7 (Runge-Kutta's runs end too soon to forecast): the summary line of
# each run (forecast / real time left over the readings from a quarter of the
# run on).
#   bench/ui/forecast.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/ui/forecast_bench"
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }
for cores in 0 0-1 0-3; do
  for tolerance in 1e-6 2e-7; do
    summary="$(QT_QPA_PLATFORM=offscreen LC_ALL=ru_RU.UTF-8 taskset -c "$cores" "$bench" "$tolerance" 2>/dev/null | tail -1)"
    printf 'cores %-4s tolerance %-5s %s\n' "$cores" "$tolerance" "$summary"
  done
done
