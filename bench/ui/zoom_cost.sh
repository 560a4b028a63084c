#!/bin/sh
# The window through a deep zoom against the same START without it: the
# replays' time, the paints during them beside the same zoomed charts' paints
# with the replays cancelled, and the peak memory of each (/usr/bin/time -v),
# RUNS times in turn; pinned to CORES.
#   bench/ui/zoom_cost.sh BUILD_DIR [TOLERANCE [RUNS [CORES]]]
# e.g. bench/ui/zoom_cost.sh build/release 1e-5 3 10,11
set -eu
build=$1
tolerance=${2:-1e-5}
runs=${3:-3}
cores=${4:-0,1}
driver="$build/bench/ui/window_zoom"
export QT_QPA_PLATFORM=offscreen LC_ALL=C
peak() { grep 'Maximum resident' "$1" | awk '{print $NF}'; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
i=1
while [ "$i" -le "$runs" ]; do
    /usr/bin/time -v taskset -c "$cores" "$driver" "$tolerance" >/dev/null 2>"$log"
    plain=$(peak "$log")
    taskset -c "$cores" "$driver" "$tolerance" --zoom-cancelled
    /usr/bin/time -v taskset -c "$cores" "$driver" "$tolerance" --zoom 2>"$log"
    zoomed=$(peak "$log")
    echo "run $i: peak $plain kB without the zooms, $zoomed kB with them: $(awk "BEGIN { printf \"%+.1f\", ($zoomed - $plain) / 1024 }") MB"
    i=$((i + 1))
done
