#!/bin/sh
# Runs the chain in the current folder: lists it, weighs every entry, packs the entries onto
# discs (the arguments go to deal, e.g. -s dvd+r -t 10) and writes the move script b.bat and
# the undo script b2.bat. It stops at the first program that fails, so no script is ever made
# from an old c1.txt; the move script itself is left for you to run.
#
# A leading "--fs LAYOUT" chooses the file system weigher sizes the entries for (iso, udf, any
# or bytes; see weigher's usage) and goes to weigher, not deal. deal has no such option, so no
# command line that deal accepts changes meaning. Without it weigher runs with its default.
#
# weigher gets the discs' capacity (deal's -s, a medium's name read through deal -m), so that
# every entry larger than a disc is named in one report before anything is written. A leading
# "--split" lets weigher list a folder larger than a disc by its entries instead, as deep as
# needed. No program here waits for a key: standard input is not theirs.
set -eu
bin=$(cd "$(dirname "$0")" && pwd)
layout=
split=
while [ $# -ge 1 ]; do
  case $1 in
    --fs)
      if [ $# -lt 2 ] || [ -z "$2" ] || [ -n "$layout" ]; then
        echo "usage: all.sh [--fs iso|udf|any|bytes] [--split] [deal's options...]" >&2
        exit 2
      fi
      layout=$2
      shift 2
      ;;
    --split)
      [ -z "$split" ] || { echo "all.sh: --split given twice" >&2; exit 2; }
      split=-split
      shift
      ;;
    *) break ;;
  esac
done

# deal's capacity: the value after its -s (bytes or a medium's name), else its DVD default.
# Where deal does not know it, weigher is told none and deal itself refuses the command line.
capacity=4706054144
previous=
for argument in "$@"; do
  if [ "$previous" = -s ]; then
    case $argument in
      '' | *[!0-9]*) capacity=$("$bin/deal" -m "$argument" </dev/null 2>/dev/null |
                       { read -r _ bytes && echo "$bytes"; }) || capacity= ;;
      [1-9]*) [ ${#argument} -le 18 ] && capacity=$argument || capacity= ;;
      *) capacity= ;;
    esac
  fi
  [ "$previous" != -m ] || capacity=  # deal only answers the question, packs nothing
  previous=$argument
done
if [ -n "$split" ] && [ -z "$capacity" ]; then
  echo "all.sh: --split needs a capacity that deal accepts (-s BYTES or -s MEDIUM)" >&2
  exit 2
fi

if [ -d 0 ] && [ -f b2.bat ]; then
  echo "all.sh: folder 0 and b2.bat are here: this folder looks split already." >&2
  echo "all.sh: run b2.bat first (runbat b2.bat), then run the chain again." >&2
  exit 1
fi
"$bin/dirscan" </dev/null
if [ -n "$layout" ] && [ -n "$capacity" ]; then
  "$bin/weigher" -fs "$layout" -c "$capacity" $split </dev/null
elif [ -n "$layout" ]; then
  "$bin/weigher" -fs "$layout" </dev/null
elif [ -n "$capacity" ]; then
  "$bin/weigher" -c "$capacity" $split </dev/null
else
  "$bin/weigher" </dev/null
fi
"$bin/deal" "$@" </dev/null
"$bin/movegen" </dev/null
