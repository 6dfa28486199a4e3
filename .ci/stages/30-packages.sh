#!/usr/bin/env bash
# The packages, built and linted: CPack's Debian package of the default preset's build, and the
# Debian source and binary packages as a distribution builds them, from the upstream tarball
# that git archive makes of the committed tree (so commit first), with only the Build-Depends,
# the tests included; lintian on each (any error or warning fails; the pedantic and
# informational tags are shown); then a second build of the binary packages in another folder,
# which must give the same bytes. Leaves the packages in $CI_WORK/packages/ (cpack/, first/)
# for the stage of the installed packages.
# Needs: the packages of the groups build, tests and package (scripts/packages); installs none
# of what it builds.
source "$(dirname "$0")/lib.sh"
scripts/install-dependencies build tests package
default_build
packages=$CI_WORK/packages
rm -rf "$packages"
mkdir -p "$packages"
lint() { lintian --fail-on error,warning --pedantic --info --tag-display-limit 0 "$1"; }

(cd build && cpack -G DEB -B "$packages/cpack" >/dev/null)
cpack_deb=$(ls "$packages"/cpack/*.deb)
lint "$cpack_deb"
echo "lintian: $(basename "$cpack_deb") has no error or warning"

for page in man/*.in; do
  grep -q '^\.TH [^ ]* [^ ]* @FONCONV_RELEASE_DATE@ ' "$page" ||
    { echo "$page: its date is not the release's (@FONCONV_RELEASE_DATE@)"; exit 1; }
done
debian_version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
scripts/build-debian-packages "$packages/first" </dev/null
changes=$packages/first/fonconv_${debian_version}_$arch.changes
deb=$packages/first/fonconv_${debian_version}_$arch.deb
lint "$changes"
echo "lintian: $(basename "$changes") (source and binary) has no error or warning"
DEB_BUILD_OPTIONS=nocheck scripts/build-debian-packages --binary-only "$packages/second" \
  </dev/null
for name in "$(basename "$deb")" "fonconv-dbgsym_${debian_version}_$arch.deb"; do
  if ! cmp "$packages/first/$name" "$packages/second/$name"; then
    diffoscope "$packages/first/$name" "$packages/second/$name" || true
    exit 1
  fi
done
rm -rf "$packages/second"
echo "reproducible: two builds in two folders gave the same $(basename "$deb") and its dbgsym"
