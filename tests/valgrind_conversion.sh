#!/usr/bin/env bash
# A complete conversion under valgrind's memcheck: no error may be reported.
# Usage: valgrind_conversion.sh FONCONV FONSAMPLE. Exit 77 (skipped) without valgrind.
set -euo pipefail
fonconv=$1 fonsample=$2
if ! command -v valgrind >/dev/null; then
  echo "SKIPPED: valgrind is not installed"
  exit 77
fi
scratch=$(mktemp -d /tmp/fonconv-valgrind-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
"$fonsample" phone.fon
printf y | valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=all \
  "$fonconv" phone > transcript
grep -q "Conversion Complete" transcript
[ "$(stat -c %s phone.fon)" = 23600 ] && [ "$(stat -c %s phone.old)" = 23600 ]
echo "memcheck: a complete conversion, no error reported"
