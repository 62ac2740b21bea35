#!/bin/sh
# Runs the chain in the current folder: lists it, weighs every entry, packs the entries onto
# discs (the arguments go to deal, e.g. -s dvd+r -t 10) and writes the move script b.bat and
# the undo script b2.bat. It stops at the first program that fails, so no script is ever made
# from an old c1.txt; the move script itself is left for you to run.
#
# Leading "--fs LAYOUT" and "--charset NAME" go to weigher, not deal: the file system it sizes
# the entries for (iso, udf, any or bytes; see weigher's usage) and the charset the names will
# be written in (as mkimages.sh --charset). deal has neither option, so no command line that
# deal accepts changes meaning. The layout is iso unless told, the one mkimages.sh builds by
# default; it is recorded in .discdeal/layout, where mkimages.sh finds it.
set -eu
bin=$(cd "$(dirname "$0")" && pwd)
usage() {
  echo "usage: all.sh [--fs iso|udf|any|bytes] [--charset NAME] [deal's options...]" >&2
  exit 2
}
layout=
charset=
while [ $# -ge 1 ]; do
  case $1 in
    --fs)
      [ $# -ge 2 ] && [ -n "$2" ] && [ -z "$layout" ] || usage
      layout=$2
      ;;
    --charset)
      [ $# -ge 2 ] && [ -n "$2" ] && [ -z "$charset" ] || usage
      charset=$2
      ;;
    *) break ;;
  esac
  shift 2
done
[ -n "$layout" ] || layout=iso
if [ -d 0 ] && [ -f b2.bat ]; then
  echo "all.sh: folder 0 and b2.bat are here: this folder looks split already." >&2
  echo "all.sh: run b2.bat first (runbat b2.bat), then run the chain again." >&2
  exit 1
fi
"$bin/dirscan"
if [ -n "$charset" ]; then
  "$bin/weigher" -fs "$layout" -charset "$charset"
else
  "$bin/weigher" -fs "$layout"
fi
# The layout the sizes hold for, whole or not at all.
mkdir -p .discdeal
printf '%s\n' "$layout" >.discdeal/layout.discdeal-tmp
mv -f .discdeal/layout.discdeal-tmp .discdeal/layout
"$bin/deal" "$@"
"$bin/movegen"
