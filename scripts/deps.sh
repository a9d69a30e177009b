#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
#   bash scripts/deps.sh       the desktop build and its tests
#   bash scripts/deps.sh web   also the browser build and its browser test
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  librecast-dev libsqlite3-dev nlohmann-json3-dev libglm-dev libstb-dev
  libglfw3-dev libimgui-dev libcli11-dev libfmt-dev libopenal-dev fonts-dejavu-core xvfb xauth)
if [[ "${1:-}" == "web" ]]; then
  packages+=(emscripten chromium brotli python3-fonttools)
  # Node.js may come from elsewhere than Debian (with its own npm); only a missing one is installed.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [[ $(id -u) -ne 0 ]] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
