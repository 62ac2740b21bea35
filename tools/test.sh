#!/usr/bin/env bash
# Builds everything and runs every test. Installs what is missing first (see setup.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/setup.sh base
tools/build.sh build
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"
