#!/usr/bin/env bash
# Checks that each folder of src/ includes only itself and the folders below it (docs/layout.md's
# include rule), that the platform layer is reached only through its contracts, and that
# src/platform/ holds nothing but those contracts (headers):
#   base              -> base                       (pure byte forms: everything may include it)
#   platform          -> base, the contracts        (src/platform/*.h)
#   platform/common   -> base, the contracts        (units every host shares)
#   platform/HOST     -> base, the contracts, platform/HOST   (linux or windows: one host's units)
#   support           -> base, support, the contracts   (only where a routine asks the system)
#   model             -> base, support, model        (the phonebook's fields and layouts)
#   convert           -> base, support, model, convert, the contracts
#   tools             -> base, support, model, convert, tools, the contracts
#   web               -> base, support, model, convert, tools  (no platform layer in the page)
# The tools stand side by side: a file of one tool's folder (tools/fondump/, tools/fonbuild/)
# includes no other tool's folder, and the files of tools/ itself (what the companions share,
# and fonsample) include none; what two tools share lies below them.
# No file includes, through others, itself: a header and its unit count as one, and the
# includes among them must form no circle.
# Outside platform/linux and platform/windows the system is reached only through the contracts:
# a <...> include there names a header of the C++ standard library, or is one of the few pairs
# of file and library header in system_header_allowed.
# Usage: include_layers.sh SOURCE_DIR. Prints each include that breaks a rule; fails if any.
set -u
src="$1/src"
status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
allowed() {  # allowed FOLDER INCLUDED_PATH
  local folder=$1 included=$2
  case "$included" in
    base/*) return 0 ;;
    platform/*/*) [ "$folder" = "${included%/*}" ]; return ;;
  esac
  case "$folder:${included%%/*}" in
    platform*:platform | support:platform | convert:platform | tools:platform) return 0 ;;
    support:support | model:support | model:model) return 0 ;;
    convert:support | convert:model | convert:convert) return 0 ;;
    tools:support | tools:model | tools:convert | tools:tools) return 0 ;;
    web:support | web:model | web:convert | web:tools | web:web) return 0 ;;
  esac
  return 1
}
# The headers of the C++20 standard library (and the C library's <cxxx> forms).
standard_headers="algorithm any array atomic barrier bit bitset charconv chrono codecvt compare
  complex concepts condition_variable coroutine deque exception execution expected filesystem
  format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
  istream iterator latch limits list locale map memory memory_resource mutex new numbers numeric
  optional ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
  source_location span sstream stack stdexcept stop_token streambuf string string_view strstream
  syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
  unordered_set utility valarray variant vector version cassert cctype cerrno cfenv cfloat
  cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib
  cstring ctime cuchar cwchar cwctype"
system_header_allowed() {  # system_header_allowed FILE_UNDER_SRC HEADER
  case "$1:$2" in
    # The companions' JSON, from the library that fondump and fonbuild are built with.
    tools/fondump/output.cpp:nlohmann/json.hpp | tools/fonbuild/json_reader.cpp:nlohmann/json.hpp) return 0 ;;
    # The companions' option parsing: getopt_long, which glibc and mingw-w64 both give.
    tools/option_problem.h:getopt.h | tools/option_table.h:getopt.h) return 0 ;;
    # The page's exports, to the browser's runtime.
    web/page_exports.cpp:emscripten/emscripten.h) return 0 ;;
  esac
  return 1
}
while IFS= read -r file; do
  folder=${file#"$src"/}
  case "$folder" in
    platform/linux/* | platform/windows/*) ;;
    *)
      while IFS= read -r header; do
        case " $(echo $standard_headers) " in *" $header "*) continue ;; esac
        system_header_allowed "$folder" "$header" && continue
        echo "${file#"$1"/}: includes <$header>, a system header outside platform/linux and platform/windows"
        status=1
      done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
      ;;
  esac
  case "$folder" in
    platform/*/*) folder=${folder%/*} ;;  # platform/common, platform/linux, platform/windows
    *) folder=${folder%%/*} ;;
  esac
  while IFS= read -r included; do
    if ! allowed "$folder" "$included"; then
      echo "${file#"$1"/}: includes $included, which $folder/ may not"
      status=1
    fi
    # One tool's folder is no other's to include.
    case "$included" in
      tools/*/*)
        tool=${included#tools/}; tool=${tool%%/*}
        case "${file#"$src"/}" in
          tools/"$tool"/*) ;;
          *) [ "$folder" = tools ] && {
               echo "${file#"$1"/}: includes $included, of the tool $tool: what tools share lies below them"
               status=1
             } ;;
        esac ;;
    esac
    # An edge of the graph of includes, between units (a header and its .cpp are one).
    unit=${file#"$src"/}
    [ "${unit%.*}" != "${included%.*}" ] && echo "${unit%.*} ${included%.*}" >> "$edges"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cpp' | sort)
# src/platform/ itself holds only the contracts; each implementation has the folder of its host.
while IFS= read -r file; do
  echo "${file#"$1"/}: an implementation belongs in platform/common/, linux/ or windows/"
  status=1
done < <(find "$src/platform" -maxdepth 1 -type f ! -name '*.h' | sort)
# A circle of includes: tsort names the units on it.
if ! tsort "$edges" > /dev/null 2> "$edges.circle"; then
  echo "the includes form a circle among these units:"
  grep -v 'input contains a loop' "$edges.circle" | sed 's/^tsort: /  /'
  status=1
fi
rm -f "$edges.circle"
[ "$status" = 0 ] && echo "every include follows the layers"
exit "$status"
