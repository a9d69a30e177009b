#!/usr/bin/env bash
# The browser build and its tests: installs Emscripten, Chromium and the page's npm
# packages when missing, builds the web preset into build/web/ and plays the page in
# headless Chromium (web/e2e/). Called by scripts/test.sh; runs on its own too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh web
# Before anything is built: a Node.js too old for the pinned packages says so and names the fix.
node web/check-node.cjs
jobs=$(nproc)
if [[ ! -d web/node_modules/playwright-core || web/package-lock.json -nt web/node_modules/.package-lock.json ]]; then
  (cd web && npm ci --ignore-scripts --no-audit --no-fund)
fi
cmake --preset web
cmake --build --preset web -j "$jobs"
# The desktop's navigation and save-store tests against the browser's back-ends, under Node.
cmake --build --preset web -j "$jobs" --target check_web
node web/e2e/clinic-e2e.mjs build/web --screenshot build/web/e2e-390x844.png
