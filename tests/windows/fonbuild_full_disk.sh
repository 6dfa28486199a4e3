#!/bin/sh
# fonbuild.exe writing onto a full disk: a tmpfs of 16 KiB, too small for a phonebook, holds
# the output's folder. The write fails and says so; the old output is kept, and neither the
# new phonebook nor a temporary file is left there. Mounting needs root: skipped otherwise.
#   fonbuild_full_disk.sh WINE FOLDER-OF-FONBUILD.EXE
set -eu
wine=$1
programs=$(cd "$2" && pwd)
[ "$(id -u)" = 0 ] || { echo "SKIP: mounting a tmpfs needs root"; exit 77; }
scratch=$(mktemp -d /tmp/fonconv-full-XXXXXX)
mkdir "$scratch/disk"
if ! mount -t tmpfs -o size=16k tmpfs "$scratch/disk" 2>/dev/null; then
  rmdir "$scratch/disk"; rm -rf "$scratch"
  echo "SKIP: cannot mount a tmpfs here"
  exit 77
fi
# The tmpfs goes however the test ends, a signal included.
trap 'umount "$scratch/disk"; rm -rf "$scratch"' EXIT
trap 'exit 1' HUP INT PIPE TERM
cd "$scratch"
"$wine" "$programs/fonsample.exe" --full PHONE.FON
"$wine" "$programs/fondump.exe" --all --layout 4x --json PHONE.FON >phone.json 2>/dev/null
printf 'an older phonebook' >disk/OLD.FON

status=0
check() {  # check WHAT COMMAND...: the command must hold
  what=$1; shift
  if ! "$@"; then echo "FAILED: $what"; status=1; fi
}
for target in OLD.FON NEW.FON; do
  set +e
  "$wine" "$programs/fonbuild.exe" --force phone.json -o "disk\\$target" >out 2>errors
  result=$?
  set -e
  check "$target: exit status 1, not $result" [ "$result" = 1 ]
  check "$target: the failed step told" grep -q "^fonbuild: disk\\\\$target: writing: " errors
  check "$target: the system's reason, not a short write" \
    grep -q "^fonbuild: disk\\\\$target: writing: .*[Dd]isk" errors
  check "$target: nothing was written, told" \
    grep -q "^fonbuild: nothing was written to disk\\\\$target" errors
  check "$target: the disk holds the old output alone" [ "$(ls -A disk)" = OLD.FON ]
  check "$target: the old output as it was" [ "$(cat disk/OLD.FON)" = "an older phonebook" ]
done
[ "$status" = 0 ] && echo "fonbuild.exe on a full disk: the old output kept, nothing left"
exit "$status"
