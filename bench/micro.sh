#!/usr/bin/env bash
# Builds and runs the micro-benchmarks; the ratios to the plain copy come last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake --preset default >/dev/null
cmake --build --preset default --target micro_bench >/dev/null
"$root/build/bench/micro_bench" --benchmark_min_time=0.5 "$@"
