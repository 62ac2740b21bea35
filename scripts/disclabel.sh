#!/bin/sh
# Prints the label of the set of discs split in the current folder: the one given with --label,
# else the one kept in .discdeal/label, else one made from the folder's name and today's date.
# Disc N of the set gets the volume label LABEL_N, so the label must leave room for the largest
# disc number: Joliet keeps 16 characters of a volume label, ISO 9660 takes only capitals,
# digits and '_'. A label that does not fit is refused (status 2), never cut.
set -eu
me=disclabel.sh
version=@PROJECT_VERSION@

say() { printf '%s\n' "$*"; }

usage() {
  say "usage: $me [--label LABEL] [--discs COUNT]"
  say "  prints the set's label; disc N is labelled LABEL_N"
}

label=
discs=
while [ $# -gt 0 ]; do
  case $1 in
    --label | --discs)
      if [ $# -lt 2 ]; then
        usage >&2
        exit 2
      fi
      [ "$1" = --label ] && label=$2 || discs=$2
      shift
      ;;
    --help)
      usage
      exit 0
      ;;
    --version)
      say "$me $version"
      exit 0
      ;;
    *)
      usage >&2
      exit 2
      ;;
  esac
  shift
done

case $discs in
  '')
    discs=0
    while [ -d "$discs" ] && [ ! -L "$discs" ]; do discs=$((discs + 1)); done
    ;;
  *[!0-9]*)
    say "$me: --discs takes a number of discs, not '$discs'" >&2
    exit 2
    ;;
esac
# The widest disc number is that of the last disc (numbered from 0).
last=$((discs > 0 ? discs - 1 : 0))
room=$((16 - 1 - ${#last}))

from=--label
if [ -z "$label" ] && [ -f .discdeal/label ]; then
  label=$(cat .discdeal/label)
  from=.discdeal/label
fi
if [ -z "$label" ]; then
  # The folder's name in capitals, every other byte a '_', runs of them one, cut to leave room
  # for _YYMMDD.
  name=$(basename "$PWD" | LC_ALL=C tr 'a-z' 'A-Z' | LC_ALL=C tr -c 'A-Z0-9\n' '_' |
    LC_ALL=C tr -s '_')
  name=${name#_}
  name=$(printf '%s' "$name" | cut -c "1-$((room - 7))")
  name=${name%_}
  [ -n "$name" ] || name=SET
  label=${name}_$(date +%y%m%d)
  from=
fi

case $label in
  *[!A-Z0-9_]*)
    say "$me: the label '$label'${from:+ ($from)} may hold only capitals A-Z, digits and '_'" >&2
    exit 2
    ;;
esac
if [ ${#label} -gt "$room" ]; then
  say "$me: the label '$label'${from:+ ($from)} is too long: ${label}_$last must fit the" \
    "16 characters of a Joliet volume label, so $room characters at most" >&2
  exit 2
fi
say "$label"
