#!/usr/bin/env bash
# A variant sheet on four cores against its ideal, and its memory.
#  1. A sheet of 32 varied rows (4 sets of inputs x both methods x the
#     tolerances 1E-3, 1E-4, 1E-5, 1E-6): each row alone as a one-row sheet
#     on one core, then the whole sheet on four. The ideal is the sum of the
#     single-core times divided by 4; the figure is the sheet's wall time
#     over it (the median of REPEATS, each ratio taken inside one repeat).
#     Every row of the sheet's output is checked against its single run.
#     Beside it, the shell loop the sheet replaces: one zevlon-run a row, one
#     after another, on the same four cores.
#  2. A sheet of 100,000 short rows on four cores under /usr/bin/time -v:
#     the peak resident memory, and the count of rows written.
#   bench/variants/variants_bench.sh [BUILD_DIR] [REPEATS]
# ZEVLON_BENCH_CPUS names the four cores (default the last four online). The
# machine may be shared: the ratios inside one run are what count.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/release}"
repeats="${2:-3}"
cpus="${ZEVLON_BENCH_CPUS:-$(($(nproc) - 4)),$(($(nproc) - 3)),$(($(nproc) - 2)),$(($(nproc) - 1))}"
one_cpu="${cpus%%,*}"
tool="$build/src/cli/zevlon-run"
if [ ! -x "$tool" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j4 --target zevlon-run >/dev/null
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }

header="id,drag,density,z0,v0,scale-height,method,tolerance"
{
  echo "$header"
  set_id=0
  for inputs in "0.3,2,1,-1,1.5" "0.5,1.6,-1,0.5,1" "0.4,1.8,0.5,0,1.2" "0.25,2.2,1.5,-0.5,2"; do
    set_id=$((set_id + 1))
    for method in euler rk4; do
      for tolerance in 1e-3 1e-4 1e-5 1e-6; do
        echo "s$set_id-$method-$tolerance,$inputs,$method,$tolerance"
      done
    done
  done
} >"$work/sheet32.csv"
mapfile -t rows < <(tail -n +2 "$work/sheet32.csv")

echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores online; $(uptime)"
echo "== 32 rows: the sum of the rows alone on core $one_cpu over 4, against the sheet on cores $cpus"
ratios=()
for repeat in $(seq "$repeats"); do
  total=0
  : >"$work/expected.csv"
  for i in "${!rows[@]}"; do
    printf '%s\n%s\n' "$header" "${rows[$i]}" >"$work/row.csv"
    start=$(now)
    taskset -c "$one_cpu" "$tool" --variants "$work/row.csv" --output "$work/row_out.csv"
    total=$((total + $(now) - start))
    tail -n +2 "$work/row_out.csv" >>"$work/expected.csv"
  done
  start=$(now)
  taskset -c "$cpus" "$tool" --variants "$work/sheet32.csv" --output "$work/sheet_out.csv"
  wall=$(($(now) - start))
  cmp -s <(tail -n +2 "$work/sheet_out.csv") "$work/expected.csv" || { echo "the sheet's rows differ from the single runs" >&2; exit 1; }
  ratio=$(awk -v w="$wall" -v t="$total" 'BEGIN { printf "%.3f", w / (t / 4) }')
  ratios+=("$ratio")
  echo "repeat $repeat: rows alone $(seconds "$total") s, ideal $(seconds $((total / 4))) s, sheet $(seconds "$wall") s, sheet/ideal $ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "sheet/ideal, median of $repeats: $median"

echo "== the same 32 rows as a shell loop of single runs on cores $cpus"
start=$(now)
for row in "${rows[@]}"; do
  IFS=, read -r _ drag density z0 v0 height method tolerance <<<"$row"
  taskset -c "$cpus" "$tool" --drag "$drag" --density "$density" --z0 "$z0" --v0 "$v0" --scale-height "$height" \
    --method "$method" --tolerance "$tolerance" >/dev/null
done
loop=$(($(now) - start))
echo "loop $(seconds "$loop") s; the last sheet took $(awk -v w="$wall" -v l="$loop" 'BEGIN { printf "%.2f", w / l }') of it"

echo "== 100,000 short rows on cores $cpus: peak memory"
awk 'BEGIN { print "id,z0,v0,tolerance"; for (i = 1; i <= 100000; i++) printf "r%d,%d,%g,0.5\n", i, i % 7, (i % 11) / 10 }' \
  >"$work/sheet100k.csv"
/usr/bin/time -v taskset -c "$cpus" "$tool" --variants "$work/sheet100k.csv" --output "$work/out100k.csv" \
  2>"$work/time.txt"
rows_written=$(($(wc -l <"$work/out100k.csv") - 1))
[ "$rows_written" -eq 100000 ] || { echo "wrote $rows_written rows" >&2; exit 1; }
grep -q ',$' <(sed -n 2p "$work/out100k.csv") || { echo "the first row failed: $(sed -n 2p "$work/out100k.csv")" >&2; exit 1; }
echo "rows written: $rows_written; peak resident memory $(awk '/Maximum resident/ { printf "%.1f MB", $NF / 1024 }' "$work/time.txt");" \
  "wall $(awk '/Elapsed/ { print $NF }' "$work/time.txt")"
