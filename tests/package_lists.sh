#!/usr/bin/env bash
# The package lists made one: scripts/packages names every package the builds, the tests and
# the CI use; debian/control's Build-Depends must be exactly its Build-Depends column, and the
# packages that docs/linux.md names (in backquotes, in the list of its section "What the builds
# and tests need") exactly its packages.
# Usage: package_lists.sh SOURCE_DIR
set -euo pipefail
top=$1
if [ ! -f "$top/debian/control" ]; then
  echo "SKIPPED: no debian/ in this tree (the upstream tarball has none)"
  exit 77
fi
fail=0
# differ WHAT EXPECTED ACTUAL: each a list, one item a line.
differ() {
  local missing extra
  missing=$(comm -23 <(sort -u <<<"$2") <(sort -u <<<"$3"))
  extra=$(comm -13 <(sort -u <<<"$2") <(sort -u <<<"$3"))
  if [ -n "$missing$extra" ]; then
    [ -z "$missing" ] || echo "FAILED: $1 lacks: $(tr '\n' ' ' <<<"$missing")"
    [ -z "$extra" ] || echo "FAILED: $1 has beyond scripts/packages: $(tr '\n' ' ' <<<"$extra")"
    fail=1
  fi
}

rows=$(grep -v '^#' "$top/scripts/packages" | sed '/^[[:space:]]*$/d')
packages=$(awk '{ print $1 }' <<<"$rows")
build_depends=$(awk '{ $1 = ""; $2 = ""; sub(/^ +/, ""); if ($0 != "") print }' <<<"$rows")

# Build-Depends: its field, with its continuation lines, split at the commas.
control=$(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
               on && /^[ \t]/ { print; next } { on = 0 }' "$top/debian/control" |
            tr ',' '\n' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//; s/[[:space:]]\{2,\}/ /g' |
            sed '/^$/d')
differ "debian/control's Build-Depends" "$build_depends" "$control"

section=$(awk '/^## / { on = ($0 == "## What the builds and tests need") }
               on && /^(- |  )/' "$top/docs/linux.md")
named=$(grep -o '`[^`]*`' <<<"$section" | tr -d '`' || true)
differ "docs/linux.md's list" "$packages" "$named"

[ "$fail" = 0 ] || exit 1
echo "debian/control and docs/linux.md name the $(wc -l <<<"$packages") packages of" \
  "scripts/packages"
