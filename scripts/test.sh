#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Velmora and runs every test suite.
# GL and widget tests run under Xvfb with Mesa's software renderer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
start=$(date +%s)
"$root/scripts/build.sh" "$build" RelWithDebInfo
echo "build: $(( $(date +%s) - start )) s on $(nproc) cores"

export LIBGL_ALWAYS_SOFTWARE=1
cd "$build"
start=$(date +%s)
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "$@"
echo "tests: $(( $(date +%s) - start )) s"
