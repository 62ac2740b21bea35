#!/bin/sh
# Runs the chain in the current folder: lists it, weighs every entry, packs the entries onto
# discs (the arguments go to deal, e.g. -s dvd+r -t 10) and writes the move script b.bat and
# the undo script b2.bat. It stops at the first program that fails, so no script is ever made
# from an old c1.txt; the move script itself is left for you to run.
#
# A leading "--fs LAYOUT" chooses the file system weigher sizes the entries for (iso, udf, any
# or bytes; see weigher's usage) and goes to weigher, not deal. deal has no such option, so no
# command line that deal accepts changes meaning. Without it weigher runs with its default.
set -eu
bin=$(cd "$(dirname "$0")" && pwd)
layout=
if [ $# -ge 1 ] && [ "$1" = --fs ]; then
  if [ $# -lt 2 ] || [ -z "$2" ]; then
    echo "usage: all.sh [--fs iso|udf|any|bytes] [deal's options...]" >&2
    exit 2
  fi
  layout=$2
  shift 2
fi
if [ -d 0 ] && [ -f b2.bat ]; then
  echo "all.sh: folder 0 and b2.bat are here: this folder looks split already." >&2
  echo "all.sh: run b2.bat first (runbat b2.bat), then run the chain again." >&2
  exit 1
fi
"$bin/dirscan"
if [ -n "$layout" ]; then
  "$bin/weigher" -fs "$layout"
else
  "$bin/weigher"
fi
"$bin/deal" "$@"
"$bin/movegen"
