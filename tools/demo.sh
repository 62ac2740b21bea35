#!/usr/bin/env bash
# The main job: builds the programs and packs a sample size list onto DVDs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/setup.sh base
tools/build.sh build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp samples/sizelist.txt "$work/"
cd "$work"
"$root/build/deal/deal" -t 2
echo "--- c1.txt (the assignment, one block per disc) ---"
cat c1.txt | tr -d '\r'
