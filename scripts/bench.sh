#!/usr/bin/env bash
# Builds Velmora (Release) and runs every benchmark, printing their tables.
# Extra arguments go to each benchmark (e.g. --benchmark_filter=OneCut).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$root/build-release}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$build" Release -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=ON

export LIBGL_ALWAYS_SOFTWARE=1
found=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$b" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true "$@"
done
[ "$found" = 1 ] || echo "bench: no benchmarks are built yet"
