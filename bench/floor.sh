#!/usr/bin/env bash
# Counts the instructions of a complete conversion by fonconv (answered from standard input)
# and of the floor program, which does only the file work, under callgrind, and prints both
# and their ratio. Instruction counts repeat exactly on a noisy machine; times do not.
# Usage: bench/floor.sh [BUILD_DIR]   (default: build, configured by the default preset)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
[ -d "$build" ] || { echo "no build folder $build" >&2; exit 1; }
build="$(cd "$build" && pwd)"  # the counts run in other folders
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
if [ "$#" -eq 0 ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target fonconv fonsample floor >/dev/null
fi
scratch="$(mktemp -d /tmp/fonconv-floor-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

count() {  # count NAME COMMAND...: runs the command in a fresh folder under callgrind
  local name=$1; shift
  rm -rf "$scratch/$name"; mkdir "$scratch/$name"
  "$build/fonsample" $sample "$scratch/$name/PHONE.FON"
  (cd "$scratch/$name" && printf y | valgrind --tool=callgrind \
     --callgrind-out-file="$scratch/$name.out" "$@" >/dev/null 2>"$scratch/$name.log")
  [ "$(stat -c %s "$scratch/$name/PHONE.FON")" = 23600 ] || { echo "$name: no conversion" >&2; exit 1; }
  local collected
  collected=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/$name.log")
  [ -n "$collected" ] || { echo "$name: callgrind gave no count" >&2; cat "$scratch/$name.log" >&2; exit 1; }
  echo "$collected"
}

for sample in "" --full; do
  fonconv=$(count fonconv "$build/fonconv" phone)
  floor=$(count floor "$build/bench/floor" PHONE.FON PHONE.OLD)
  if [ -z "$sample" ]; then
    echo "the sample phonebook (7 entries used, 193 empty):"
  else
    echo "a full phonebook (all 200 entries used):"
  fi
  echo "  fonconv: $fonconv instructions for a complete conversion"
  echo "  floor:   $floor instructions for the same file work"
  awk -v a="$fonconv" -v b="$floor" 'BEGIN { printf "  ratio:   %.3f\n", a / b }'
done
