#!/usr/bin/env bash
# Sets up a Debian 12 machine, makes a Release build and starts Velmora.
# Without a display it starts Velmora under Xvfb for a while, to check that
# the window comes up, and then closes it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$root/build-release}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$build" Release -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF

app="$build/bin/velmora"
if [ ! -x "$app" ]; then
  echo "run: the build finished, but $app is missing." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app" "$@"
fi

seconds="${VELMORA_CHECK_SECONDS:-15}"
echo "run: no display here; starting Velmora under Xvfb for $seconds seconds to check that it starts."
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash -c '
  "$1" & pid=$!
  for _ in $(seq "$2"); do
    sleep 1
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; status=$?; echo "run: Velmora stopped by itself (status $status)." >&2; exit 1; }
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
' run "$app" "$seconds"
echo "run: Velmora started and ran until it was closed. Run this on a desktop to use it."
