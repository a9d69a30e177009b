#!/usr/bin/env bash
# Installs what is missing, builds the release preset and plays. Without a display
# the game cannot open a window, so it runs the headless autoplay instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release -DCLINIC_BUILD_TESTS=OFF
cmake --build --preset release -j "$(nproc)" --target clinic
# clinic opens the window; without a display it says so and plays headless instead.
exec ./build/release/clinic "$@"
