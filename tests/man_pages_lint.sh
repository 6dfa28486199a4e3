#!/usr/bin/env bash
# mandoc -Tlint on the manual pages: any warning or error fails (style notes too, so that no
# source line grows past 80 bytes).
# Usage: man_pages_lint.sh PAGE...
set -euo pipefail
if ! command -v mandoc >/dev/null; then
  echo "SKIPPED: mandoc is not installed; the manual pages were not linted"
  exit 77
fi
mandoc -Tlint -Wstyle "$@"
echo "mandoc -Tlint: $# pages, no message"
