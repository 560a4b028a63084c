#!/usr/bin/env bash
# What filling the pass table live costs a START: the window's START with the
# table shown against the same START with the table cut off from the passes,
# alternated on the same cores so that the machine's noise falls on both.
# SHOWN --convergence shows the convergence window beside the table.
#   bench/ui/pass_table_cost.sh [BUILD_DIR] [TOLERANCE] [ROUNDS] [SHOWN]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
tolerance="${2:-1e-6}"
rounds="${3:-3}"
shown_mode="${4:---pass-table}"
driver="$build/bench/ui/window_long_run"

seconds() {
  taskset -c 0-3 env QT_QPA_PLATFORM=offscreen LC_ALL=C "$driver" "$tolerance" "$1" 2>/dev/null | awk '{print $6}'
}

shown=() cut=()
for _ in $(seq "$rounds"); do
  shown+=("$(seconds "$shown_mode")")
  cut+=("$(seconds --no-pass-table)")
done
# The fastest run of each is the one the machine disturbed least.
fastest() { printf '%s\n' "$@" | sort -g | head -1; }
s="$(fastest "${shown[@]}")" c="$(fastest "${cut[@]}")"
echo "table shown: ${shown[*]} s; table cut off: ${cut[*]} s"
awk -v s="$s" -v c="$c" 'BEGIN { printf "fastest %.2f s against %.2f s: ratio %.3f\n", s, c, s / c }'
