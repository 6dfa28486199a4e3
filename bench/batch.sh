#!/usr/bin/env bash
# Times fonconv -y over batches of copies of `fonsample --full` in one folder against the floor
# of the same batch (bench/batch_floor: only the durable file work of each file, in one
# process), pair by pair, alternating which runs first, each run in a folder made afresh. The
# names are given with --files-from. Prints, per size, each pair's times and their ratio, then
# the median ratio and the median cost per file of each.
# Usage: bench/batch.sh [BUILD_DIR [SIZE...]]   (default: build, configured by the default
#        preset; sizes 1000 10000 100000)
# Environment: BATCH_BENCH_DIR, a folder on the disk to measure (default BUILD_DIR/batch-bench,
#        emptied); BATCH_BENCH_PAIRS, the pairs per size (default 5, 3 and 1 for the three sizes).
# The batch of 100,000 writes 2.4 GB twice per run and takes some minutes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "$#" -eq 0 ]; then
  build="$root/build"
  cmake --preset default >/dev/null
  cmake --build --preset default --target fonconv fonsample batch_floor >/dev/null
else
  [ -d "$1" ] || { echo "batch.sh: $1: no such build folder" >&2; exit 1; }
  build="$(cd "$1" && pwd)"
  shift
fi
sizes=("$@")
[ "${#sizes[@]}" -gt 0 ] || sizes=(1000 10000 100000)
for program in fonconv fonsample bench/batch_floor; do
  [ -x "$build/$program" ] || { echo "batch.sh: $build/$program is not built" >&2; exit 1; }
done
work="${BATCH_BENCH_DIR:-$build/batch-bench}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
trap 'rm -rf "$work/run" "$work/sample.fon" "$work/time"' EXIT
"$build/fonsample" --full "$work/sample.fon" >/dev/null

# prepare COUNT: a fresh folder $work/run with COUNT copies and their list
prepare() {
  rm -rf "$work/run"
  mkdir "$work/run"
  "$build/bench/batch_floor" make "$work/run" "$1" "$work/sample.fon"
  sync -f "$work/run"
}

# seconds COMMAND...: runs it in $work/run, its output thrown away, and prints its wall time and
# its processor time (user and system), in seconds
seconds() {
  (cd "$work/run" && /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null)
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time"
}

# run_fonconv COUNT: the batch, checked to have converted every file
run_fonconv() {
  prepare "$1"
  local time
  time=$(seconds "$build/fonconv" -y --files-from=NAMES)
  [ "$(find "$work/run" -name '*.OLD' | wc -l)" = "$1" ] ||
    { echo "batch.sh: fonconv did not convert all $1 files" >&2; exit 1; }
  echo "$time"
}

run_floor() {
  prepare "$1"
  seconds "$build/bench/batch_floor" run . "$1"
}

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

echo "fonconv -y against the floor of the same batch, in $work ($(df -T "$work" | awk 'NR == 2 { print $2 }')):"
for size in "${sizes[@]}"; do
  case $size in
    1000) pairs=${BATCH_BENCH_PAIRS:-5} ;;
    10000) pairs=${BATCH_BENCH_PAIRS:-3} ;;
    *) pairs=${BATCH_BENCH_PAIRS:-1} ;;
  esac
  ratios="" fonconv_costs="" floor_costs="" fonconv_cpu="" floor_cpu=""
  for pair in $(seq "$pairs"); do
    if [ $((pair % 2)) = 1 ]; then
      read -r a a_cpu <<<"$(run_fonconv "$size")"; read -r b b_cpu <<<"$(run_floor "$size")"
    else
      read -r b b_cpu <<<"$(run_floor "$size")"; read -r a a_cpu <<<"$(run_fonconv "$size")"
    fi
    ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')
    echo "  $size files, pair $pair: fonconv $a s ($a_cpu s processor), floor $b s ($b_cpu s), ratio $ratio"
    ratios+="$ratio"$'\n'
    fonconv_costs+="$(awk -v t="$a" -v n="$size" 'BEGIN { print t / n * 1e6 }')"$'\n'
    floor_costs+="$(awk -v t="$b" -v n="$size" 'BEGIN { print t / n * 1e6 }')"$'\n'
    fonconv_cpu+="$(awk -v t="$a_cpu" -v n="$size" 'BEGIN { print t / n * 1e6 }')"$'\n'
    floor_cpu+="$(awk -v t="$b_cpu" -v n="$size" 'BEGIN { print t / n * 1e6 }')"$'\n'
  done
  printf '%s files: median ratio %.3f; per file fonconv %.0f us, floor %.0f us; processor per file fonconv %.0f us, floor %.0f us\n' \
    "$size" "$(printf '%s' "$ratios" | median)" "$(printf '%s' "$fonconv_costs" | median)" \
    "$(printf '%s' "$floor_costs" | median)" "$(printf '%s' "$fonconv_cpu" | median)" \
    "$(printf '%s' "$floor_cpu" | median)"
done
