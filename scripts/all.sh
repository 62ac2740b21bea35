#!/bin/sh
# Runs the chain in the current folder: lists it, weighs every entry, packs the entries onto
# discs (the arguments go to deal, e.g. -s dvd+r -t 10) and writes the move script b.bat and
# the undo script b2.bat. It stops at the first program that fails, so no script is ever made
# from an old c1.txt; the move script itself is left for you to run.
#
# A leading "--fs LAYOUT" chooses the file system weigher sizes the entries for (iso, udf, any
# or bytes; see weigher's usage) and goes to weigher, not deal. deal has no such option, so no
# command line that deal accepts changes meaning. Without it weigher runs with its default.
# A leading "--catalog" keeps room on every disc for the set's catalog and checksum list that
# "catalog make" writes after the move: weigher adds each entry's SHA256SUMS lines to its size,
# and deal packs onto its capacity less what "catalog room" prints.
set -eu
bin=$(cd "$(dirname "$0")" && pwd)
layout=
catalog=no
usage() {
  echo "usage: all.sh [--fs iso|udf|any|bytes] [--catalog] [deal's options...]" >&2
  exit 2
}
while [ $# -ge 1 ]; do
  case $1 in
    --fs)
      [ -z "$layout" ] || break  # a second one goes to deal, which refuses it
      if [ $# -lt 2 ] || [ -z "$2" ]; then usage; fi
      layout=$2
      shift 2
      ;;
    --catalog)
      [ "$catalog" = no ] || break
      catalog=yes
      shift
      ;;
    *) break ;;
  esac
done
# The capacity deal packs onto with these arguments (the last -s, as deal takes it; a medium's
# name by deal's own table; deal's default without one), less the room "catalog room" prints.
reduced_capacity() {
  capacity=4706054144
  while [ $# -ge 1 ]; do
    case $1 in
      -s | -f | -c1 | -c2 | -l | -e | -t | -tc | -tr | -m | -o)
        [ $# -ge 2 ] || break
        [ "$1" != -s ] || capacity=$2
        shift 2
        ;;
      *) shift ;;
    esac
  done
  case $capacity in
    '' | *[!0-9]*)
      if ! figures=$("$bin/deal" -m "$capacity" 2>/dev/null); then
        echo "all.sh: --catalog: -s $capacity is neither bytes nor a medium's name" >&2
        exit 2
      fi
      capacity=${figures#* }
      ;;
  esac
  room=$("$bin/catalog" room) || exit 1
  if [ "$capacity" -le "$room" ]; then
    echo "all.sh: --catalog: the catalog needs $room bytes, more than a disc holds" >&2
    exit 1
  fi
  echo "all.sh: $room bytes kept free on each disc for the catalog and SHA256SUMS" >&2
  echo $((capacity - room))
}
if [ -d 0 ] && [ -f b2.bat ]; then
  echo "all.sh: folder 0 and b2.bat are here: this folder looks split already." >&2
  echo "all.sh: run b2.bat first (runbat b2.bat), then run the chain again." >&2
  exit 1
fi
"$bin/dirscan"
sums=
[ "$catalog" = no ] || sums="-sums sha256"
if [ -n "$layout" ]; then
  "$bin/weigher" -fs "$layout" $sums
else
  "$bin/weigher" $sums
fi
if [ "$catalog" = yes ]; then
  # deal takes the last -s it is given: the capacity less the catalog's room goes last.
  capacity=$(reduced_capacity "$@") || exit $?
  "$bin/deal" "$@" -s "$capacity"
else
  "$bin/deal" "$@"
fi
"$bin/movegen"
