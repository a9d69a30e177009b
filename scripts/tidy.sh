#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every source file of the debug build,
# using its compile_commands.json; any finding fails the run.
#   bash scripts/tidy.sh            every file, one job per core
#   bash scripts/tidy.sh FILE...    only these files (a path regex each, as run-clang-tidy takes them)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v run-clang-tidy >/dev/null || { echo "tidy: run-clang-tidy is missing; install Debian's clang-tidy" >&2; exit 2; }
[[ -f build/debug/compile_commands.json ]] || cmake --preset debug >/dev/null
root=$(pwd)
# Our own folders only; the build tree's generated files are not ours.
files=("$@")
((${#files[@]})) || files=("^${root}/(app|bench|bot|engine|game|platform|render|tests)/")
run-clang-tidy -p build/debug -j "${TIDY_JOBS:-$(nproc)}" -quiet "${files[@]}"
