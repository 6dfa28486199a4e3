#!/usr/bin/env bash
# Peak resident memory of a complete conversion by fonconv and by the floor program (GNU time),
# and the heap allocations of fonconv's run with where they come from (heaptrack, if present).
# Usage: bench/memory.sh [BUILD_DIR]   (default: build, configured by the default preset)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"  # the runs below change folder
if [ "$#" -eq 0 ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target fonconv fonsample floor >/dev/null
fi
scratch="$(mktemp -d /tmp/fonconv-memory-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

peak() {  # peak NAME COMMAND...: the peak resident set of the command, in KiB
  local name=$1; shift
  mkdir "$scratch/$name"
  "$build/fonsample" "$scratch/$name/PHONE.FON"
  (cd "$scratch/$name" && printf y | /usr/bin/time -f %M -o "$scratch/$name.rss" "$@" >/dev/null)
  cat "$scratch/$name.rss"
}
echo "peak resident memory, fonconv: $(peak fonconv "$build/fonconv" phone) KiB"
echo "peak resident memory, floor:   $(peak floor "$build/bench/floor" PHONE.FON PHONE.OLD) KiB"

if command -v heaptrack >/dev/null; then
  mkdir "$scratch/heap"
  "$build/fonsample" "$scratch/heap/PHONE.FON"
  (cd "$scratch/heap" && printf y | heaptrack -o "$scratch/heap/trace" "$build/fonconv" phone \
     >/dev/null 2>&1)
  heaptrack_print "$scratch"/heap/trace* 2>/dev/null >"$scratch/heap.txt"
  grep -E "^calls to allocation functions|^peak heap" "$scratch/heap.txt"
  echo "each allocation, by the function that made it:"
  awk '/^MOST CALLS TO ALLOCATION/ {on = 1; next} /^PEAK MEMORY/ {on = 0}
       on && /calls to allocation functions with/ {getline name; print "  " name}' \
    "$scratch/heap.txt"
  echo "(the floor program shows the one allocation of the run-time start-up as well)"
fi
