#!/usr/bin/env bash
# Installs the build to a scratch prefix and builds its Debian package, then checks that both
# hold the two programs and their manual pages, and that the programs run from there.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d /tmp/fonconv-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in bin/fonconv bin/fondump share/man/man1/fonconv.1 share/man/man1/fondump.1; do
  [ -e "$scratch/prefix/$f" ] || { echo "cmake --install left out $f"; exit 1; }
done
usage=$("$scratch/prefix/bin/fonconv" </dev/null)
grep -q "Correct syntax :  FONCONV  filename.FON" <<<"$usage"
help=$("$scratch/prefix/bin/fondump" --help)
grep -q -- "--converted" <<<"$help"
if command -v man >/dev/null; then
  page=$(MANWIDTH=80 man -M "$scratch/prefix/share/man" fonconv 2>/dev/null)
  grep -q "EXIT STATUS" <<<"$page"
  page=$(MANWIDTH=80 man -M "$scratch/prefix/share/man" fondump 2>/dev/null)
  grep -q -- "--converted" <<<"$page"
fi

if ! command -v dpkg-deb >/dev/null; then
  echo "SKIPPED: dpkg-deb is not installed; no Debian package built"
  exit 77
fi
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/*.deb)
dpkg-deb --field "$deb" Package Version Depends
listing=$(dpkg-deb --contents "$deb")
for f in ./usr/bin/fonconv ./usr/bin/fondump ./usr/share/man/man1/fonconv.1 \
         ./usr/share/man/man1/fondump.1; do
  grep -q " $f\$" <<<"$listing" || { echo "the package lacks $f"; exit 1; }
done
dpkg-deb --extract "$deb" "$scratch/root"
usage=$("$scratch/root/usr/bin/fonconv" </dev/null)
grep -q "Valmora 4.x --> 4.2  Phone File Converter" <<<"$usage"
"$scratch/root/usr/bin/fondump" --help >/dev/null
echo "package $(basename "$deb"): installs both programs and their manual pages"
