#!/usr/bin/env bash
# Checks that each folder of src/ includes only the folders below it (the README's Layout):
#   convert  -> convert, support, platform
#   tools    -> tools, convert, support, platform
#   web      -> web, tools, convert, support          (no platform layer in the page)
#   support  -> support, platform                      (only where a routine asks the system)
#   platform -> platform, and the pure text tables of support (counted_string.h,
#               cp437_unicode.h)
# Usage: include_layers.sh SOURCE_DIR. Prints each include that breaks a rule; fails if any.
set -u
src="$1/src"
status=0
allowed() {  # allowed FOLDER INCLUDED_PATH
  case "$1:$2" in
    convert:convert/* | convert:support/* | convert:platform/*) return 0 ;;
    tools:tools/* | tools:convert/* | tools:support/* | tools:platform/*) return 0 ;;
    web:web/* | web:tools/* | web:convert/* | web:support/*) return 0 ;;
    support:support/* | support:platform/*) return 0 ;;
    platform:platform/* | platform:support/counted_string.h | platform:support/cp437_unicode.h)
      return 0 ;;
  esac
  return 1
}
while IFS= read -r file; do
  folder=${file#"$src"/}
  folder=${folder%%/*}
  while IFS= read -r included; do
    if ! allowed "$folder" "$included"; then
      echo "${file#"$1"/}: includes $included, which $folder/ may not"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cpp' | sort)
[ "$status" = 0 ] && echo "every include follows the layers"
exit "$status"
