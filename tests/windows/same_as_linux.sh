#!/bin/sh
# One comparison of the Windows build under wine with the Linux build: the same phonebook
# gives the same bytes on both systems.
# Usage: same_as_linux.sh WINE LINUX_BIN WINDOWS_BIN CASE
#   conversion      fonconv on fonsample --full's phonebook, answered Y, on the same day: the
#                   console's bytes, the new file and the backup
#   fonsample       fonsample --full's phonebook
#   fonbuild FORMAT fonbuild of fondump --all --FORMAT's listing of fonsample --full's phonebook,
#                   into a file and into a pipe: the phonebooks (from JSON, the one listed)
#                   and the messages
#   FILE FORMAT     fondump --all --layout 4x --FORMAT of FILE into a pipe (status 0), its
#                   standard output and error together; FILE is sample (fonsample --full's
#                   phonebook) or noise (200 entries of fixed pseudo-random bytes: every code
#                   page 437 character, control characters and dates of every kind)
# LINUX_BIN is the folder of the Linux programs (the default preset's build); without them the
# comparison is skipped (status 77).
set -eu
wine=$1 linux=$2 windows=$3
shift 3
if [ ! -x "$linux/fonconv" ] || [ ! -x "$linux/fondump" ] || [ ! -x "$linux/fonsample" ]; then
  echo "SKIPPED: no Linux build in $linux to compare with (cmake --workflow --preset default)"
  exit 77
fi
linux=$(cd "$linux" && pwd) windows=$(cd "$windows" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/fonconv-same-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/linux" "$scratch/windows"
same() {
  cmp "$scratch/linux/$1" "$scratch/windows/$1"
}
phonebook() {  # phonebook KIND NAME: the same file in both folders
  case $1 in
    sample) "$linux/fonsample" --full "$scratch/linux/$2" ;;
    noise)
      LC_ALL=C awk 'BEGIN { srand(7); for (i = 0; i < 23600; i++)
                              printf "%c", int(rand() * 256) }' >"$scratch/linux/$2" ;;
    *) echo "same_as_linux.sh: no phonebook $1" >&2; exit 2 ;;
  esac
  cp "$scratch/linux/$2" "$scratch/windows/$2"
}

case $1 in
  conversion)
    phonebook sample PHONE.FON
    (cd "$scratch/linux" && printf y | "$linux/fonconv" phone >console)
    (cd "$scratch/windows" && printf y | "$wine" "$windows/fonconv.exe" phone >console)
    same console && same PHONE.FON && same PHONE.OLD
    echo "the conversion gave the same console, PHONE.FON and PHONE.OLD on both systems" ;;
  fonsample)
    "$linux/fonsample" --full "$scratch/linux/PHONE.FON"
    (cd "$scratch/windows" && "$wine" "$windows/fonsample.exe" --full PHONE.FON)
    same PHONE.FON
    echo "fonsample --full wrote the same phonebook on both systems" ;;
  fonbuild)
    # fondump's listing of a phonebook, made back into one by each build's fonbuild: the same
    # phonebook into a file (by the safe write) and into a pipe, and the same messages.
    format=$2
    [ -x "$linux/fonbuild" ] || { echo "SKIPPED: no fonbuild in $linux"; exit 77; }
    phonebook sample PHONE.FON
    "$linux/fondump" --all "--$format" "$scratch/linux/PHONE.FON" >"$scratch/linux/listing"
    cp "$scratch/linux/listing" "$scratch/windows/listing"
    (cd "$scratch/linux" && "$linux/fonbuild" listing -o NEW.FON 2>errors </dev/null &&
      "$linux/fonbuild" listing -o - >piped 2>>errors </dev/null)
    (cd "$scratch/windows" && "$wine" "$windows/fonbuild.exe" listing -o NEW.FON 2>errors \
      </dev/null && "$wine" "$windows/fonbuild.exe" listing -o - >piped 2>>errors </dev/null)
    same NEW.FON && same piped && same errors
    # JSON keeps every byte: its phonebook is the one listed.
    [ "$format" != json ] || cmp "$scratch/linux/PHONE.FON" "$scratch/linux/NEW.FON"
    echo "fonbuild made the same phonebook of fondump --$format on both systems" ;;
  *)
    file=$1 format=$2
    phonebook "$file" PHONE.FON
    (cd "$scratch/linux" &&
      "$linux/fondump" --all --layout 4x "--$format" PHONE.FON >dump 2>&1 </dev/null)
    (cd "$scratch/windows" &&
      "$wine" "$windows/fondump.exe" --all --layout 4x "--$format" PHONE.FON >dump 2>&1 \
        </dev/null)
    same dump
    echo "fondump --$format of the $file phonebook gave the same bytes on both systems" ;;
esac
