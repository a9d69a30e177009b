#!/usr/bin/env bash
# Installs what is missing, builds the release preset and plays. Without a display
# the game cannot open a window, so it runs the headless autoplay instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release -DCLINIC_BUILD_TESTS=OFF
cmake --build --preset release -j "$(nproc)" --target clinic
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && ./build/release/clinic --can-open-window 2>/dev/null; then
  exec ./build/release/clinic "$@"
fi
echo "No display here: running the headless autoplay instead (clinic sim)."
exec ./build/release/clinic sim --minutes 10 --json "$@"
