#!/usr/bin/env bash
# The packages installed for real on this machine, run, and removed again: the Debian package
# by autopkgtest (its null runner installs it here and runs debian/tests/), then CPack's, each
# checked as installed (the four programs and their manual pages) and then removed.
# Needs: root, as it installs packages (run by anyone else, it says so and does nothing); the
# packages of $CI_WORK/packages/ from the packages stage, which it builds first when they are
# not there.
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" != 0 ]; then
  echo "autopkgtest and the installs skipped: they install packages, which needs root"
  exit 0
fi
packages=$CI_WORK/packages
[ -d "$packages/first" ] && [ -d "$packages/cpack" ] || .ci/stages/30-packages.sh
debian_version=$(dpkg-parsechangelog -S Version)
deb=$packages/first/fonconv_${debian_version}_$(dpkg --print-architecture).deb
cpack_deb=$(ls "$packages"/cpack/*.deb)

programs=(fonconv fondump fonsample fonbuild)
installed_checks() {
  local scratch program
  scratch=$(mktemp -d "$CI_WORK/installed-XXXXXX")
  grep -q "Correct syntax :  FONCONV  filename.FON" <<<"$(/usr/bin/fonconv </dev/null)"
  grep -q -- "--converted" <<<"$(/usr/bin/fondump --help)"
  /usr/bin/fonsample "$scratch/phone.fon"
  /usr/bin/fondump -q --json "$scratch/phone.fon" | /usr/bin/fonbuild - -o "$scratch/back.fon"
  cmp "$scratch/phone.fon" "$scratch/back.fon"
  rm -rf "$scratch"
  for program in "${programs[@]}"; do
    [ "$(/usr/bin/$program --version)" = "$program ${debian_version%-*}" ]
    man -w "$program" >/dev/null
  done
  dpkg -r fonconv </dev/null
  for program in "${programs[@]}"; do [ ! -e "/usr/bin/$program" ]; done
}

# Status 2: a test was skipped, which only the one marked skippable may be (a non-skippable
# test that skips fails).
autopkgtest_status=0
autopkgtest "$deb" "$packages/first/fonconv_$debian_version.dsc" -- null </dev/null ||
  autopkgtest_status=$?
[ "$autopkgtest_status" = 0 ] || [ "$autopkgtest_status" = 2 ] || exit "$autopkgtest_status"
installed_checks
echo "autopkgtest passed; the Debian package installed, ran and was removed"
dpkg -i "$cpack_deb" </dev/null
installed_checks
echo "the CPack package installed, ran and was removed"
