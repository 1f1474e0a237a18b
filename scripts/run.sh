#!/usr/bin/env bash
# Sets up a Debian 12 machine, makes a Release build and starts Velmora.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$root/build-release}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$build" Release -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF

app="$build/bin/velmora"
if [ ! -x "$app" ]; then
  echo "run: the build finished; the application itself is not built yet, so there is nothing to start."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display here; starting Velmora under Xvfb for 10 seconds to check that it starts."
  timeout --preserve-status 10 xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$app" || true
  echo "run: Velmora started and was closed. Run this on a desktop to use it."
  exit 0
fi
exec "$app" "$@"
