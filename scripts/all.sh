#!/bin/sh
# Runs the chain in the current folder: lists it, weighs every entry, packs the entries onto
# discs (the arguments go to deal, e.g. -s dvd+r -t 10) and writes the move script b.bat and
# the undo script b2.bat. It stops at the first program that fails, so no script is ever made
# from an old c1.txt; the move script itself is left for you to run.
#
# Leading options of its own, before deal's (deal has none that begin with "--", so no command
# line that deal accepts changes meaning):
#   --fs LAYOUT       the file system weigher sizes the entries for (iso, udf, any or bytes; see
#                     weigher's usage); iso without it, the layout mkimages.sh builds by
#                     default. It is recorded in .discdeal/layout, where mkimages.sh finds it.
#   --charset NAME    the charset the names will be written in (as mkimages.sh --charset),
#                     for weigher; without it each name is sized in its widest form. It is
#                     recorded in .discdeal/charset (empty without it)
#   --exclude PATTERN leaves the entries whose names match out of the list (dirscan -x); repeatable
#   --keep-clutter    keeps the desktop's own files (.DS_Store, Thumbs.db, desktop.ini, ._*),
#                     which are left out otherwise, inside the entries too: their patterns
#                     go to .discdeal/exclude, which weigher, "catalog make" and the image
#                     and burn builders read
#   --catalog         keeps room on every disc for the set's catalog and checksum list that
#                     "catalog make" writes after the move: weigher adds each entry's SHA256SUMS
#                     lines to its size, and deal packs onto its capacity less what
#                     "catalog room" prints
#   --split           splits a folder larger than a disc at its entries, as deep as needed
#   --cut             cuts each file larger than a disc into pieces that fit (cutter cut; with
#                     --split inside folders too); "cutter join" after b2.bat joins them again
#   --help, --version
# Every argument is checked before anything is written: deal's options by "deal --check".
# weigher is told the discs' capacity (deal's -s, a medium's name read through deal -m), so
# that every entry no disc can take is named in one report before the size list is written.
# No program here waits for a key: standard input is not theirs.
set -eu
me=all.sh
version='@PROJECT_VERSION@'
bin=$(cd "$(dirname "$0")" && pwd)
# The pieces the chain scripts share (say, the folder lock, what the chain recorded), kept in
# share/discdeal/ beside the bin folder, in the build tree as on install.
# shellcheck source=chain_lib.sh
. "$bin/../share/discdeal/chain_lib.sh"

usage() {
  echo "usage: $me [--fs iso|udf|any|bytes] [--charset NAME] [--catalog] [--split] [--cut]"
  echo "       [--exclude PATTERN]... [--keep-clutter] [deal's options...]"
}
usage_error() {
  usage >&2
  exit 2
}
# One argument quoted for the shell, so that a pattern reaches dirscan as it was given.
quoted() {
  printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

layout=
charset=
catalog=no
split=
cut=
excluded=
clutter=leave_out
while [ $# -gt 0 ]; do
  case $1 in
    --fs)
      [ -z "$layout" ] || break  # a second one goes to deal, which refuses it
      [ $# -ge 2 ] && [ -n "$2" ] || usage_error
      case $2 in
        iso | udf | any | bytes) ;;
        *)
          echo "$me: unknown layout \"$2\"" >&2
          "$bin/weigher" --help >&2
          exit 2
          ;;
      esac
      layout=$2
      shift 2
      ;;
    --charset)
      [ -z "$charset" ] || break  # a second one goes to deal, which refuses it
      [ $# -ge 2 ] && [ -n "$2" ] || usage_error
      charset=$2
      shift 2
      ;;
    --exclude)
      [ $# -ge 2 ] && [ -n "$2" ] || usage_error
      excluded="$excluded -x $(quoted "$2")"
      shift 2
      ;;
    --catalog)
      [ "$catalog" = no ] || break
      catalog=yes
      shift
      ;;
    --split)
      [ -z "$split" ] || usage_error
      split=-split
      shift
      ;;
    --cut)
      [ -z "$cut" ] || usage_error
      cut=yes
      shift
      ;;
    --keep-clutter)
      clutter=keep
      shift
      ;;
    --help)
      usage
      echo "Lists, weighs and packs the entries of the current folder onto discs and writes"
      echo "b.bat (move) and b2.bat (undo). Run \"runbat b.bat\" afterwards. deal's options:"
      "$bin/deal" --help
      exit 0
      ;;
    --version)
      echo "$me (discdeal) $version"
      exit 0
      ;;
    *) break ;;
  esac
done
# The desktop's own files, one pattern a line.
clutter_patterns() {
  printf '%s\n' .DS_Store Thumbs.db desktop.ini '._*'
}
if [ "$clutter" = leave_out ]; then
  excluded="$(clutter_patterns | while read -r p; do printf -- '-x %s ' "$(quoted "$p")"; done)$excluded"
fi
"$bin/deal" --check "$@" </dev/null || exit 2
# The capacity deal packs onto with these arguments: the last -s, as deal takes it (a medium's
# name by deal's own table), deal's default without one. Empty where deal only answers -m and
# packs nothing, or where weigher could not take it.
deal_capacity() {
  capacity=4706054144
  while [ $# -ge 1 ]; do
    case $1 in
      -s | -f | -c1 | -c2 | -l | -e | -t | -tc | -tr | -m | -o)
        [ $# -ge 2 ] || break
        [ "$1" != -s ] || capacity=$2
        [ "$1" != -m ] || return 0
        shift 2
        ;;
      *) shift ;;
    esac
  done
  case $capacity in
    '' | *[!0-9]*)
      figures=$("$bin/deal" -m "$capacity" </dev/null 2>/dev/null) || return 0
      capacity=${figures#* }
      ;;
    0*) return 0 ;;
  esac
  [ ${#capacity} -gt 18 ] || echo "$capacity"  # weigher takes up to 18 digits
}
# That capacity less the room "catalog room" prints.
reduced_capacity() {
  room=$("$bin/catalog" room </dev/null) || exit 1
  if [ "$1" -le "$room" ]; then
    echo "all.sh: --catalog: the catalog needs $room bytes, more than a disc holds" >&2
    exit 1
  fi
  echo "all.sh: $room bytes kept free on each disc for the catalog and SHA256SUMS" >&2
  echo $(($1 - room))
}
capacity=$(deal_capacity "$@")
if [ -n "$split" ] && [ -z "$capacity" ]; then
  echo "$me: --split needs a capacity that deal packs onto (-s BYTES or -s MEDIUM)" >&2
  exit 2
fi
if [ -n "$cut" ] && [ -z "$capacity" ]; then
  echo "$me: --cut needs a capacity that deal packs onto (-s BYTES or -s MEDIUM)" >&2
  exit 2
fi
if [ "$catalog" = yes ] && [ -z "$capacity" ]; then
  echo "$me: --catalog: the -s given is neither bytes nor a medium's name" >&2
  exit 2
fi
take_folder_lock "$me"
# runbat marks the folder from before a move until its undo has run.
if { [ -d 0 ] && [ -f b2.bat ]; } || [ -e .discdeal/split ]; then
  echo "$me: folder 0 and b2.bat are here: this folder looks split already." >&2
  echo "$me: run b2.bat first (runbat b2.bat), then run the chain again." >&2
  exit 1
fi
# What is left out below the entries as well, whole or not at all: nothing when it is kept.
mkdir -p .discdeal
if [ "$clutter" = leave_out ]; then clutter_patterns; fi >.discdeal/exclude.discdeal-tmp
mv -f .discdeal/exclude.discdeal-tmp .discdeal/exclude
eval "\"\$bin/dirscan\" $excluded" </dev/null
disc_capacity=$capacity
if [ "$catalog" = yes ]; then
  # The pieces of a split must fit what deal packs onto, the catalog's room kept free.
  capacity=$(reduced_capacity "$capacity") || exit $?
fi
if [ -n "$cut" ]; then
  # The files too large for a disc become pieces; the list is made again to hold them, and
  # the catalog's room (its lines for the pieces) is counted again from it.
  "$bin/cutter" cut -c "$capacity" ${split:+-r} </dev/null
  eval "\"\$bin/dirscan\" $excluded" </dev/null
  [ "$catalog" = no ] || capacity=$(reduced_capacity "$disc_capacity") || exit $?
fi
# The script's own words for weigher: none holds a blank or a pattern.
extra=
[ "$catalog" = no ] || extra="-sums sha256"
[ -z "$capacity" ] || extra="$extra -c $capacity $split"
[ -n "$layout" ] || layout=iso
if [ -n "$charset" ]; then
  # shellcheck disable=SC2086
  "$bin/weigher" -fs "$layout" -charset "$charset" $extra </dev/null
else
  # shellcheck disable=SC2086
  "$bin/weigher" -fs "$layout" $extra </dev/null
fi
# The layout and the charset the sizes hold for, each whole or not at all; no charset: the
# names were sized in their widest form, which every charset keeps.
mkdir -p .discdeal
printf '%s\n' "$layout" >.discdeal/layout.discdeal-tmp
mv -f .discdeal/layout.discdeal-tmp .discdeal/layout
if [ -n "$charset" ]; then printf '%s\n' "$charset"; fi >.discdeal/charset.discdeal-tmp
mv -f .discdeal/charset.discdeal-tmp .discdeal/charset
if [ "$catalog" = yes ]; then
  # deal takes the last -s it is given: the capacity less the catalog's room goes last.
  "$bin/deal" "$@" -s "$capacity" </dev/null
else
  "$bin/deal" "$@" </dev/null
fi
"$bin/movegen" </dev/null
