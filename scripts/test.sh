#!/usr/bin/env bash
# Installs what is missing, builds the debug preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
cmake --preset debug
cmake --build --preset debug -j "$jobs"
# Window tests need an OpenGL context; without a display they get a virtual one.
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset debug -j "$jobs" --timeout 600
else
  ctest --preset debug -j "$jobs" --timeout 600
fi
# The same game in a browser: its build, its navigation tests and the page played in Chromium.
bash scripts/web-test.sh
