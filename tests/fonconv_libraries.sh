#!/usr/bin/env bash
# fonconv needs the C library alone: no C++ library to load and bind at every start, which would
# cost a run more than its whole conversion (docs/performance.md). A call that can throw (a
# range-checked std::string_view::substr, say) brings libstdc++ in without a word.
# Usage: fonconv_libraries.sh FONCONV
set -euo pipefail
command -v readelf >/dev/null || { echo "SKIPPED: no readelf (binutils)"; exit 77; }
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [ "$needed" != libc.so.6 ]; then
  echo "FAILED: fonconv needs $(tr '\n' ' ' <<<"$needed")(only libc.so.6 is expected)"
  exit 1
fi
echo "fonconv needs libc.so.6 alone"
