#!/bin/sh
# Runs the chain in the current folder: lists it, weighs every entry, packs the entries onto
# discs (the arguments go to deal, e.g. -s 4706054144 -t 10) and writes the move script b.bat
# and the undo script b2.bat. It stops at the first program that fails, so no script is ever
# made from an old c1.txt; the move script itself is left for you to run.
set -eu
bin=$(cd "$(dirname "$0")" && pwd)
if [ -d 0 ] && [ -f b2.bat ]; then
  echo "all.sh: folder 0 and b2.bat are here: this folder looks split already." >&2
  echo "all.sh: run b2.bat first (runbat b2.bat), then run the chain again." >&2
  exit 1
fi
"$bin/dirscan"
"$bin/weigher"
"$bin/deal" "$@"
"$bin/movegen"
