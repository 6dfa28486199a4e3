#!/usr/bin/env bash
# Checks that each folder of src/ includes only itself and the folders below it (docs/layout.md's
# include rule), that the platform layer is reached only through its contracts, and that
# src/platform/ holds nothing but those contracts (headers):
#   base              -> base                       (pure byte forms: everything may include it)
#   platform          -> base, the contracts        (src/platform/*.h)
#   platform/common   -> base, the contracts        (units every host shares)
#   platform/HOST     -> base, the contracts, platform/HOST   (linux or windows: one host's units)
#   support           -> base, support, the contracts   (only where a routine asks the system)
#   convert           -> base, support, convert, the contracts
#   tools             -> base, support, convert, tools, the contracts
#   web               -> base, support, convert, tools  (no platform layer in the page)
# Usage: include_layers.sh SOURCE_DIR. Prints each include that breaks a rule; fails if any.
set -u
src="$1/src"
status=0
allowed() {  # allowed FOLDER INCLUDED_PATH
  local folder=$1 included=$2
  case "$included" in
    base/*) return 0 ;;
    platform/*/*) [ "$folder" = "${included%/*}" ]; return ;;
  esac
  case "$folder:${included%%/*}" in
    platform*:platform | support:platform | convert:platform | tools:platform) return 0 ;;
    support:support | convert:support | convert:convert) return 0 ;;
    tools:support | tools:convert | tools:tools) return 0 ;;
    web:support | web:convert | web:tools | web:web) return 0 ;;
  esac
  return 1
}
while IFS= read -r file; do
  folder=${file#"$src"/}
  case "$folder" in
    platform/*/*) folder=${folder%/*} ;;  # platform/common, platform/linux, platform/windows
    *) folder=${folder%%/*} ;;
  esac
  while IFS= read -r included; do
    if ! allowed "$folder" "$included"; then
      echo "${file#"$1"/}: includes $included, which $folder/ may not"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cpp' | sort)
# src/platform/ itself holds only the contracts; each implementation has the folder of its host.
while IFS= read -r file; do
  echo "${file#"$1"/}: an implementation belongs in platform/common/, linux/ or windows/"
  status=1
done < <(find "$src/platform" -maxdepth 1 -type f ! -name '*.h' | sort)
[ "$status" = 0 ] && echo "every include follows the layers"
exit "$status"
