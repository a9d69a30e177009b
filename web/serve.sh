#!/bin/sh
# Serves the browser build (build/web/) on a loopback port: ./web/serve.sh [port]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)/build/web"
port="${1:-8080}"
if [ ! -f "$root/index.html" ]; then
  echo "serve: $root/index.html is missing; build first: cmake --preset web && cmake --build --preset web" >&2
  exit 1
fi
echo "Pocket Clinic on http://127.0.0.1:$port/"
exec python3 "$(dirname "$0")/serve.py" "$root" "$port"
