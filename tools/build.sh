#!/usr/bin/env bash
# Configures and builds one build folder. Usage: tools/build.sh FOLDER [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$1; shift
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$folder/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$folder" "${generator[@]}" "$@" >/dev/null
else
  cmake -S "$root" -B "$folder" "$@" >/dev/null
fi
cmake --build "$folder" -j "$(nproc)"
