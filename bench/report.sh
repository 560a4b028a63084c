#!/usr/bin/env bash
# Every figure of docs/performance.md, in one run on this machine: the steps
# and their bounds (one core), the reference solution, the chart stores and
# their painting, the phase plane's aids, the window's accepted pass into the
# stores, the long runs on 1, 2 and 4 cores, the points files, the variant
# sheets and the Python module. With BASELINE_BUILD_DIR (a Release build of
# an earlier commit) its passes run beside ours on the same core, for the
# ratios.
#   bench/report.sh [BUILD_DIR] [BASELINE_BUILD_DIR]
# BUILD_DIR is a Release build with the window and the benchmarks (default
# build/release, configured and built with ZEVLON_BUILD_JOBS jobs, default 4,
# when missing). ZEVLON_BENCH_CPU names the core for the one-core benchmarks
# (default the last one online). The machine may be shared: compare ratios
# inside one run, and prefer a quiet one (`uptime`). About 20 minutes; the
# points files need about 10 GB in $TMPDIR.
# The output is kept in BUILD_DIR/report.log and written into the measured
# sections of docs/performance.md (bench/performance_doc.py), headed with the
# commit and the machine; ZEVLON_REPORT_DOC=0 leaves the file alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
baseline="${2:-}"
cpu="${ZEVLON_BENCH_CPU:-$(($(nproc) - 1))}"

if [ ! -x "$build/bench/ui/window_long_run" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j"${ZEVLON_BUILD_JOBS:-4}" >/dev/null
fi

# "== [key] title": the key names the section of docs/performance.md it fills.
section() {
  local key="$1"
  shift
  printf '\n== [%s] %s\n' "$key" "$*"
}
medians() { grep -E '_median|^-|^Benchmark' || true; }

measure_all() {
  local commit
  commit="$(git -C "$root" rev-parse --short HEAD)"
  git -C "$root" diff --quiet HEAD -- src bench || commit+=" with uncommitted changes"
  echo "commit $commit, $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores online; $(uptime)"

  section steps "steps, exponential, latencies and bounds (core $cpu, medians of 5)"
  taskset -c "$cpu" "$build/bench/simulation/simulation_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>&1 | medians
  if [ -n "$baseline" ]; then
    section baseline "the same passes built from $baseline (core $cpu, medians of 5)"
    taskset -c "$cpu" "$baseline/bench/simulation/simulation_bench" --benchmark_filter='BM_Pass' \
      --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>&1 | medians
  fi

  section study "the reference solution, and a START with it beside (core $((cpu - 1)) and $cpu, medians of 5)"
  taskset -c "$((cpu - 1)),$cpu" "$build/bench/study/study_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>&1 | medians

  section stores "chart stores: one point into both, one by one and in batches (core $cpu)"
  taskset -c "$cpu" "$build/bench/chart/store_add_bench" 2>&1 | grep -E '^BM_|^Benchmark'

  section charts "charts: painting from a full store, a store after 10^8 points (core $cpu)"
  taskset -c "$cpu" "$build/bench/chart/chart_bench" 2>&1 | grep -E '^BM_|^Benchmark'

  section plane "phase plane: the aids for one view, a redraw with every aid at 1920 x 1080 (core $cpu, medians of 5)"
  taskset -c "$cpu" "$build/bench/phase_plane/phase_plane_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>&1 | medians
  taskset -c "$cpu" "$build/bench/ui/plane_redraw_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>&1 | medians

  section accepted "the window's accepted pass: alone, handed to another thread, into the stores (2 cores)"
  taskset -c "$((cpu - 1)),$cpu" "$build/bench/ui/store_recording_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>&1 | medians

  section wheel "a wheel notch to both charts redrawn, the window offscreen (core $cpu, medians of 5)"
  taskset -c "$cpu" "$build/bench/ui/wheel_redraw_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>&1 | medians

  section explore "exploring a run: the marker, playback's frames, a family of 20 runs (core $cpu, medians of 5)"
  taskset -c "$cpu" "$build/bench/ui/explore_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>&1 | medians

  section long "long runs"
  LONG_RUN_REPEATS="${LONG_RUN_REPEATS:-5}" "$root/bench/long_run/long_run.sh" "$build" 1e-6

  section points "points files: a fixed pass"
  "$root/bench/points/points_bench.sh" "$build" 10000000 3
  section points-refine "points files: after a refinement"
  "$root/bench/points/points_bench.sh" --refine "$build" 1e-6 3

  section variants "variant sheets: 32 rows against the ideal on four cores, 100,000 rows' memory"
  "$root/bench/variants/variants_bench.sh" "$build" 5

  if compgen -G "$build/src/python/zevlon*.so" >/dev/null; then
    section python "the Python module: points() beside the pass alone, refine() beside zevlon-run (medians of 7), Ctrl+C"
    PYTHONPATH="$build/src/python" /usr/bin/python3 "$root/bench/python/python_bench.py" "$build/src/cli/zevlon-run" 7
    PYTHONPATH="$build/src/python" /usr/bin/python3 "$root/bench/python/interrupt_latency.py" 5
  fi
}

log="$build/report.log"
measure_all 2>&1 | tee "$log"
if [ "${ZEVLON_REPORT_DOC:-1}" != 0 ]; then
  python3 "$root/bench/performance_doc.py" "$log" "$root/docs/performance.md" "bench/report.sh $*"
fi
