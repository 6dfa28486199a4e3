#!/usr/bin/env bash
# Installs the build to a scratch prefix and builds its Debian package, then checks that both
# hold the four programs, their compressed manual pages, the licence and the changelog; that the
# programs run from there and give the package's version; that the package's programs are
# stripped and hardened; and that lintian finds nothing to say.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
scratch=$(mktemp -d /tmp/fonconv-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in bin/fonconv bin/fondump bin/fonsample bin/fonbuild share/man/man1/fonconv.1.gz \
         share/man/man1/fondump.1.gz share/man/man1/fonsample.1.gz share/man/man1/fonbuild.1.gz \
         share/doc/fonconv/copyright share/doc/fonconv/changelog.gz; do
  [ -e "$scratch/prefix/$f" ] || fail "cmake --install left out $f"
done
usage=$("$scratch/prefix/bin/fonconv" </dev/null)
grep -q "Correct syntax :  FONCONV  filename.FON" <<<"$usage" || fail "fonconv's usage text"
help=$("$scratch/prefix/bin/fondump" --help)
grep -q -- "--converted" <<<"$help" || fail "fondump --help"
[ "$("$scratch/prefix/bin/fonconv" --version)" = "fonconv $version" ] ||
  fail "fonconv --version is not $version"
[ "$("$scratch/prefix/bin/fondump" --version)" = "fondump $version" ] ||
  fail "fondump --version is not $version"
[ "$("$scratch/prefix/bin/fonsample" --version)" = "fonsample $version" ] ||
  fail "fonsample --version is not $version"
[ "$("$scratch/prefix/bin/fonbuild" --version)" = "fonbuild $version" ] ||
  fail "fonbuild --version is not $version"
for page in fonconv fondump fonsample fonbuild; do
  title=$(zcat "$scratch/prefix/share/man/man1/$page.1.gz" | head -1)
  grep -q "\"fonconv $version\"" <<<"$title" || fail "the $page page does not name $version"
done
if command -v man >/dev/null; then
  page=$(MANWIDTH=80 man -M "$scratch/prefix/share/man" fonconv 2>/dev/null)
  grep -q "EXIT STATUS" <<<"$page" || fail "man fonconv"
  page=$(MANWIDTH=80 man -M "$scratch/prefix/share/man" fondump 2>/dev/null)
  grep -q -- "--converted" <<<"$page" || fail "man fondump"
  page=$(MANWIDTH=80 man -M "$scratch/prefix/share/man" fonsample 2>/dev/null)
  grep -q -- "--odd" <<<"$page" || fail "man fonsample"
  page=$(MANWIDTH=80 man -M "$scratch/prefix/share/man" fonbuild 2>/dev/null)
  grep -q -- "--force" <<<"$page" || fail "man fonbuild"
fi
changelog=$(zcat "$scratch/prefix/share/doc/fonconv/changelog.gz")
changelog_version=$(head -1 <<<"$changelog" | sed -n 's/^fonconv (\([^)-]*\)\(-[^)]*\)\{0,1\}).*/\1/p')
[ "$changelog_version" = "$version" ] ||
  fail "the changelog's last entry is for '$changelog_version', not $version"

if ! command -v dpkg-deb >/dev/null; then
  echo "SKIPPED: dpkg-deb is not installed; no Debian package built"
  exit 77
fi
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/*.deb)
[ "$(basename "$deb")" = "fonconv_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package is named $(basename "$deb")"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package's version"
dpkg-deb --field "$deb" Package Version Maintainer Depends
listing=$(dpkg-deb --contents "$deb")
for f in ./usr/bin/fonconv ./usr/bin/fondump ./usr/bin/fonsample ./usr/bin/fonbuild \
         ./usr/share/man/man1/fonconv.1.gz ./usr/share/man/man1/fondump.1.gz \
         ./usr/share/man/man1/fonsample.1.gz ./usr/share/man/man1/fonbuild.1.gz \
         ./usr/share/doc/fonconv/copyright \
         ./usr/share/doc/fonconv/changelog.gz; do
  grep -q " $f\$" <<<"$listing" || fail "the package lacks $f"
done
dpkg-deb --extract "$deb" "$scratch/root"
usage=$("$scratch/root/usr/bin/fonconv" </dev/null)
grep -q "Valmora 4.x --> 4.2  Phone File Converter" <<<"$usage" || fail "the package's fonconv"
"$scratch/root/usr/bin/fonsample" "$scratch/phone.fon"
"$scratch/root/usr/bin/fondump" -q --json "$scratch/phone.fon" |
  "$scratch/root/usr/bin/fonbuild" - -o "$scratch/back.fon"
cmp -s "$scratch/phone.fon" "$scratch/back.fon" ||
  fail "the package's fondump and fonbuild do not give fonsample's phonebook back"
copyright=$(head -1 "$scratch/root/usr/share/doc/fonconv/copyright")
[ "$copyright" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not machine-readable"
# grep -q reads from saved output: in a pipe it would stop readelf early, which pipefail counts.
for program in fonconv fondump fonsample fonbuild; do
  elf="$scratch/root/usr/bin/$program"
  sections=$(readelf -W -S "$elf") header=$(readelf -W -h "$elf") segments=$(readelf -W -l "$elf")
  dynamic=$(readelf -W -d "$elf") symbols=$(readelf -W --dyn-syms "$elf")
  grep -q '\.symtab' <<<"$sections" && fail "$program is not stripped"
  grep -q 'Type: *DYN' <<<"$header" || fail "$program is no position-independent executable"
  grep -q GNU_RELRO <<<"$segments" || fail "$program has no RELRO segment"
  grep -q 'FLAGS.*BIND_NOW' <<<"$dynamic" || fail "$program is not bound at once"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
done
symbols=$(readelf -W --dyn-syms "$scratch/root/usr/bin/fondump")
grep -q '__[a-z]*printf_chk' <<<"$symbols" || fail "fondump has no fortified calls"

if ! command -v lintian >/dev/null; then
  echo "SKIPPED: lintian is not installed; package $(basename "$deb") built and checked without it"
  exit 77
fi
# Every tag fails, the informational and pedantic ones too.
tags=$(lintian --pedantic --info --tag-display-limit 0 "$deb" 2>&1 |
       grep -v "running with root privileges" || true)
[ -z "$tags" ] || fail "lintian on $(basename "$deb"):"$'\n'"$tags"
echo "package $(basename "$deb"): installs the four programs and their manual pages; lintian-clean"
