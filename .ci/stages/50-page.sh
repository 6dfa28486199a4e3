#!/usr/bin/env bash
# The page: its WebAssembly build (the web preset) and its tests in real browsers. Debian's
# emscripten builds the module (its optimizer needs Debian's acorn, found through the NODE_PATH
# that the preset sets); Debian's chromium and firefox-esr run the page, driven by
# puppeteer-core at the version in package-lock.json, which downloads no browser of its own.
# The tests also run the default preset's programs, which the stage builds when they are not.
# Needs: the packages of the groups build and page (scripts/packages), which it installs when
# they are missing (root or sudo); npm ci fetches the test's node modules.
source "$(dirname "$0")/lib.sh"
scripts/install-dependencies build page
default_build
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund </dev/null
# The format's Kaitai Struct description, read with the node modules just fetched (the default
# suite skips it before they are there).
ctest --test-dir build -R '^phonebook_ksy$' --output-on-failure </dev/null
cmake --workflow --preset web </dev/null
web_status=0
node tests/web/run.mjs --page build-web/web --tools build --out build-web </dev/null ||
  web_status=$?
if [ "$web_status" = 77 ]; then
  echo "the browser tests were skipped"
  echo "0 passed, 0 failed, 1 skipped"
elif [ "$web_status" != 0 ]; then
  exit "$web_status"
fi
