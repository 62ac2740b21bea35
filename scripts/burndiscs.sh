#!/bin/sh
# Burns each disc folder of a split straight onto a disc with xorriso, one after the other, no
# image file on the way: for each disc it names the disc to insert ("disc 3, 4 of 22", with its
# volume label), checks that the loaded medium is blank and large enough, writes the folder
# with the files of .discdeal/disc/N/ on its root and an MD5 of every file and of the session,
# then reads the disc back with checkdisc.sh before it asks for the next one. The discs written
# are kept in .discdeal/burned: a disc written once is not written again unless --again says so.
# The layout is mkimages.sh's iso layout, so a burnt disc holds what its image would: the names
# in the charset of --charset NAME, else the one the chain sized them for (.discdeal/charset),
# and the files the chain left out below the entries (.discdeal/exclude) left off the disc.
set -eu
me=burndiscs.sh
version=@PROJECT_VERSION@
bin=$(cd "$(dirname "$0")" && pwd)
# The pieces the chain scripts share (say, the folder lock, what the chain recorded), kept in
# share/discdeal/ beside the bin folder, in the build tree as on install.
# shellcheck source=chain_lib.sh
. "$bin/../share/discdeal/chain_lib.sh"

usage() {
  say "usage: $me [--drive ADDRESS] [--disc N] [--again] [--yes] [--label LABEL]"
  say "       [--charset NAME]"
  say "  ADDRESS: the drive (default /dev/sr0), or stdio:FILE for a file standing in for it;"
  say "  {N} in it stands for the disc's number, so that each disc may have a drive of its own"
  say "  --disc N: only disc N; --again: also discs written before; --yes: ask nothing (the"
  say "  media are in place; needed without a terminal)"
}
bad_usage() {
  usage >&2
  exit 2
}

drive=/dev/sr0
only=
again=no
yes=no
label=
charset=
while [ $# -gt 0 ]; do
  case $1 in
    --drive | --disc | --label | --charset)
      [ $# -ge 2 ] && [ -n "$2" ] || bad_usage
      case $1 in
        --drive) drive=$2 ;;
        --disc) only=$2 ;;
        --charset) charset=$2 ;;
        *) label=$2 ;;
      esac
      shift
      ;;
    --again) again=yes ;;
    --yes) yes=yes ;;
    --help)
      usage
      exit 0
      ;;
    --version)
      say "$me (discdeal) $version"
      exit 0
      ;;
    *) bad_usage ;;
  esac
  shift
done

take_folder_lock "$me"
if ! command -v xorriso >/dev/null 2>&1; then
  say "$me: xorriso is not installed (apt-get install xorriso)" >&2
  exit 1
fi
if [ ! -d 0 ] || [ ! -f b2.bat ]; then
  say "$me: no disc folder 0 and b2.bat here: run runbat b.bat first" >&2
  exit 1
fi
discs=0
while [ -d "$discs" ] && [ ! -L "$discs" ]; do discs=$((discs + 1)); done
case $only in
  '') ;;
  *[!0-9]* | 0?*)
    say "$me: --disc takes a disc's number, not '$only'" >&2
    exit 2
    ;;
  *)
    if [ "$only" -ge "$discs" ]; then
      say "$me: there is no disc $only: the discs are 0 to $((discs - 1))" >&2
      exit 2
    fi
    ;;
esac
if [ "$yes" = no ] && ! (exec </dev/tty) 2>/dev/null; then
  say "$me: no terminal to ask on: with --yes it asks nothing and writes to the media in place" >&2
  exit 2
fi
take_set_label
if [ ! -d .discdeal/disc ]; then
  say "$me: no .discdeal/disc here (catalog make writes it): the discs carry no checksum list or catalog" >&2
fi

take_sized_charset "writing them in $charset as told: a disc may not fit"
take_left_out

record=.discdeal/burned
tab=$(printf '\t')
# Whether disc $1 was written before.
written() { [ -f "$record" ] && grep -q "^$1$tab" "$record"; }
# The drive of disc $1: {N} in the address stands for its number.
drive_of() { say "$drive" | sed "s/{N}/$1/g"; }

# xorriso with the command $2 $3 (its drive, or -md5 on), then the layout's options for disc
# folder $1 and any further options: mkimages.sh's iso layout with the files of
# .discdeal/disc/$1/ first on the root. The image is written when xorriso ends. It ends in
# exec: call it only in a subshell.
build() {
  folder=$1
  command=$2
  value=$3
  shift 3
  with_disc_arguments "$folder" xorriso_with "$@"
}
# xorriso given the arguments, after its own command, and sort weights that put the lists first.
# shellcheck disable=SC2317 # called by with_disc_arguments
xorriso_with() {
  for extra in ".discdeal/disc/$folder"/*; do
    [ -f "$extra" ] && set -- "$@" --sort-weight 1 "/${extra##*/}"
  done
  exec xorriso "$command" "$value" -close on -as mkisofs -iso-level 3 -R -J -joliet-long --md5 "$@"
}

# Disc $1 with xorriso's MD5 recording, written whole to standard output or measured, for
# md5_room.
whole_image() { build "$1" -md5 on -o -; }
image_size() { build "$1" -md5 on -print-size; }

# Asks on the terminal; fails when the answer is q.
ask() {
  [ "$yes" = no ] || return 0
  printf '%s' "$1 [Enter: go on, q: stop] " >/dev/tty
  answer=
  read -r answer </dev/tty || answer=q
  [ "$answer" != q ]
}

# The state of the medium in drive $1: sets $blank (yes or no) and $space (sectors free), or
# fails with xorriso's words in $log.
medium_of() {
  blank=no
  space=0
  xorriso -outdev "$1" -toc_of out:short -tell_media_space >"$log" 2>&1 || return 1
  grep -q '^Media status : is blank' "$log" && blank=yes
  space=$(sed -n 's/^Media space  *: \([0-9]*\)s$/\1/p' "$log" | head -n 1)
  [ -n "$space" ] || space=0
}

log=$(mktemp)
trap 'rm -f "$log" "$log.status"' EXIT
trap 'exit 130' INT TERM HUP

# Writes disc $1 to drive $2 once its medium is found fit; fails with a message.
burn() {
  disc=$1
  at=$2
  if ! medium_of "$at"; then
    cat "$log" >&2
    say "$me: disc $disc: drive $at does not answer" >&2
    return 1
  fi
  if [ "$blank" = no ]; then
    say "$me: disc $disc: the medium in $at is not blank: nothing written" >&2
    return 1
  fi
  if ! need=$( (build "$disc" -md5 on -print-size) 2>"$log") || [ -z "$need" ] ||
    ! room=$(md5_room "$disc" 2>>"$log") || [ -z "$room" ]; then
    cat "$log" >&2
    say "$me: disc $disc: xorriso cannot measure folder $disc: nothing written" >&2
    return 1
  fi
  need=$((need + room))
  if [ "$need" -gt "$space" ]; then
    say "$me: disc $disc: needs $need sectors, the medium in $at has $space: nothing written" >&2
    return 1
  fi
  say "$me: disc $disc: writing ${label}_$disc to $at" >&2
  # xorriso's words go on to standard error, and into $log.
  { (build "$disc" -outdev "$at") 2>&1 || echo failed >"$log.status"; } |
    tee "$log" >&2
  if [ -f "$log.status" ]; then
    rm -f "$log.status"
    if grep -q 'exceeds free space' "$log"; then
      say "$me: disc $disc: does not fit the medium in $at: nothing written" >&2
    else
      say "$me: disc $disc: writing failed" >&2
    fi
    return 1
  fi
  printf '%s\t%s\twritten\t%s\t%s\n' "$disc" "${label}_$disc" "$(date '+%Y-%m-%d %H:%M')" \
    "$at" >>"$record"
  say "$me: disc $disc: reading it back" >&2
  if ! "$bin/checkdisc.sh" "$at" >&2; then
    printf '%s\t%s\tcheck failed\n' "$disc" "${label}_$disc" >>"$record"
    say "$me: disc $disc: the disc read back does not match: see above" >&2
    return 1
  fi
  printf '%s\t%s\tchecked\n' "$disc" "${label}_$disc" >>"$record"
  case $at in
    stdio:* | /tmp/* | ./* | [!/]*) ;;
    *) xorriso -outdev "$at" -eject all >/dev/null 2>&1 || : ;;
  esac
}

mkdir -p .discdeal
failed=
skipped=
burnt=0
disc=0
[ -z "$only" ] || disc=$only
while [ "$disc" -lt "$discs" ]; do
  if [ "$again" = no ] && written "$disc"; then
    skipped="$skipped $disc"
  else
    at=$(drive_of "$disc")
    while :; do
      say "disc $disc ($((disc + 1)) of $discs), label ${label}_$disc: insert a blank disc into $at" >&2
      if ! ask "Ready?"; then
        say "$me: stopped before disc $disc" >&2
        exit 1
      fi
      if burn "$disc" "$at"; then
        burnt=$((burnt + 1))
        say "disc $disc: ${label}_$disc written and checked"
        break
      fi
      # Asked, the same disc may be tried again with another medium; else it is left out.
      if [ "$yes" = yes ] || ! ask "Try disc $disc again?"; then
        failed="$failed $disc"
        break
      fi
    done
  fi
  [ -z "$only" ] || break
  disc=$((disc + 1))
done

if [ -n "$skipped" ]; then
  say "$me: written before (see $record; --again writes them anew):$skipped" >&2
fi
if [ -n "$failed" ]; then
  say "$me: disc(s) not written or not matching:$failed" >&2
  exit 1
fi
exit 0
