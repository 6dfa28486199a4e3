#!/usr/bin/env bash
# Windows: the cross build with mingw-w64, its zip, and its tests under wine (the windows
# preset), which include the comparisons of its programs' bytes with the Linux build's (the
# default preset's, built here when it is not).
# Needs: the packages of the groups build and windows (scripts/packages), which it installs
# when they are missing (root or sudo). Its wine prefix and server are its own, in CI_WORK,
# and go at its end.
source "$(dirname "$0")/lib.sh"
scripts/install-dependencies build windows
default_build

# One wine prefix for the whole stage and one server kept alive meanwhile: a cold start makes
# the prefix (tens of seconds), a warm one starts a program in a fraction of a second. Started
# apart from any pipe: the server and wine's own services outlive the command that started
# them, and would hold a pipe open.
export WINEPREFIX=$CI_WORK/wine-prefix WINEDEBUG=-all
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
at_exit 'wineserver -k >/dev/null 2>&1; rm -rf "$WINEPREFIX"'
wineserver -p </dev/null >/dev/null 2>&1
wineboot --init </dev/null >/dev/null 2>&1

cmake --preset windows </dev/null
cmake --build --preset windows </dev/null

zip_dir=$CI_WORK/windows-zip
rm -rf "$zip_dir"
(cd build-windows && cpack -G ZIP -B "$zip_dir" >/dev/null)
zip=$zip_dir/fonconv-$(cat build-windows/version)-win64.zip
# The zip's files lie at its top, as README.txt's paths have them (Explorer's Extract All makes
# the folder).
listing=$(cmake -E tar tf "$zip" | sort)
expected=$(printf '%s\n' LICENSE.txt README.txt fonconv.exe fonconv.html fondump.exe \
  fondump.html fonsample.exe fonsample.html fonbuild.exe fonbuild.html | sort)
if [ "$listing" != "$expected" ]; then
  echo "the Windows zip holds:"; echo "$listing"; echo "and should hold:"; echo "$expected"
  exit 1
fi
echo "the Windows zip $(basename "$zip") holds" $expected

# Reproducible: a second build of the same tree, in another folder, gives the same programs and
# the same zip.
again=$CI_WORK/windows-again
rm -rf "$again"
cmake --preset windows -B "$again" -DFONCONV_TESTS=OFF </dev/null >/dev/null
cmake --build "$again" </dev/null >/dev/null
(cd "$again" && cpack -G ZIP -B "$again/zip" >/dev/null)
for program in fonconv fondump fonsample fonbuild; do
  cmp "build-windows/bin/$program.exe" "$again/bin/$program.exe"
done
cmp "$zip" "$again/zip/$(basename "$zip")"
echo "a second build gave the same programs and the same zip"

# Last, so that the stage ends with ctest's summary of the Windows tests.
ctest --preset windows </dev/null
