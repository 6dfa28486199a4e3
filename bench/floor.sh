#!/usr/bin/env bash
# Counts the instructions of a complete conversion by fonconv (answered from standard input)
# and of the floor program, which does only the work no conversion can avoid, under callgrind,
# for three phonebooks: a full one (fonsample --full), the sample (fonsample, 7 entries used)
# and an adversarial one (random_phonebook). Prints both counts and their ratio for each.
# Instruction counts repeat exactly on a noisy machine; times do not. Each run has the same
# few variables and nothing else (time zone UTC, the C locale), so that neither the C library's
# set-up nor the size of the caller's environment moves the counts.
# Usage: bench/floor.sh [BUILD_DIR]   (default: build, configured by the default preset)
# Exits non-zero when any count is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "$#" -eq 0 ]; then
  build="$root/build"
  cmake --preset default >/dev/null
  cmake --build --preset default --target fonconv fonsample floor random_phonebook >/dev/null
else
  [ -d "$1" ] || { echo "floor.sh: $1: no such build folder" >&2; exit 1; }
  build="$(cd "$1" && pwd)"  # the runs below change folder: make a relative folder absolute
fi
command -v valgrind >/dev/null || { echo "floor.sh: valgrind is not installed" >&2; exit 1; }
for program in fonconv fonsample bench/floor bench/random_phonebook; do
  [ -x "$build/$program" ] || { echo "floor.sh: $build/$program is not built" >&2; exit 1; }
done
scratch="$(mktemp -d /tmp/fonconv-floor-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

# make_phonebook KIND FILE
make_phonebook() {
  case $1 in
    full) "$build/fonsample" --full "$2" ;;
    sample) "$build/fonsample" "$2" ;;
    adversarial) "$build/bench/random_phonebook" 1989 "$2" ;;
  esac
}

# count NAME KIND COMMAND...: runs the command in a fresh folder under callgrind and prints the
# instructions it executed; fails unless the run converted and the count is there.
count() {
  local name=$1 kind=$2; shift 2
  local folder="$scratch/$kind-$name"
  mkdir "$folder"
  make_phonebook "$kind" "$folder/PHONE.FON"
  (cd "$folder" && printf y | env -i TZ=UTC LC_ALL=C PATH=/usr/bin:/bin valgrind --tool=callgrind \
     --callgrind-out-file="$folder.out" "$@" >/dev/null 2>"$folder.log") ||
    { echo "floor.sh: $name failed on the $kind phonebook" >&2; cat "$folder.log" >&2; return 1; }
  [ "$(stat -c %s "$folder/PHONE.FON")" = 23600 ] && [ -f "$folder/PHONE.OLD" ] ||
    { echo "floor.sh: $name did not convert the $kind phonebook" >&2; return 1; }
  local collected
  collected=$(sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p' "$folder.log")
  [ -n "$collected" ] || { echo "floor.sh: no count for $name on the $kind phonebook" >&2; return 1; }
  echo "$collected"
}

for kind in full sample adversarial; do
  fonconv=$(count fonconv "$kind" "$build/fonconv" phone)
  floor=$(count floor "$kind" "$build/bench/floor" PHONE.FON PHONE.OLD)
  case $kind in
    full) echo "a full phonebook (fonsample --full, all 200 entries used):" ;;
    sample) echo "the sample phonebook (fonsample, 7 entries used, 193 empty):" ;;
    adversarial) echo "an adversarial phonebook (random_phonebook 1989: random texts, dates, separators):" ;;
  esac
  echo "  fonconv: $fonconv instructions for a complete conversion"
  echo "  floor:   $floor instructions for the unavoidable work"
  awk -v a="$fonconv" -v b="$floor" 'BEGIN { printf "  ratio:   %.3f\n", a / b }'
done
