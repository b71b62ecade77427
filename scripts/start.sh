#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the embedded
# database in build-release/bin (settings, Data/ and Temp/ live beside it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-release"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJY_BUILD_TESTS=OFF -DJY_BUILD_BENCH=OFF
cmake --build "$build" --target junyue

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under a virtual X server (xvfb-run)."
  exec xvfb-run -a "$build/bin/junyue" "$@"
fi
exec "$build/bin/junyue" "$@"
