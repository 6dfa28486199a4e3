#!/usr/bin/env bash
# Every test of the three test builds (scripts/run-tests): the default preset's (the release
# build, with a conversion under valgrind and the installed tree and its CPack package checked,
# lintian included), the sanitize preset's (ASan+UBSan), and the fuzz targets' (clang).
# Needs: the packages of the groups build, tests, fuzz and package (scripts/packages), which it
# installs when they are missing (root or sudo).
source "$(dirname "$0")/lib.sh"
scripts/install-dependencies build tests fuzz package
scripts/run-tests
