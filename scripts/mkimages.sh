#!/bin/sh
# Makes one disc image per disc folder after "runbat b.bat": folder 0 becomes disc0.iso with the
# volume label LABEL_0 (--label, else the set's label catalog make kept, else catalog's
# default), and so on. The files kept for disc N in .discdeal/disc/N/ (its checksum list and the
# set's catalog) go onto the root of its image, never into the folder; the iso layout records
# an MD5 of every file and of the session. Each image is checked against the medium the discs were packed
# for, named as deal names it (deal -m gives its sectors); the script ends with status 1 naming
# every disc that does not fit, or whose image could not be made. --check only measures each
# disc folder (the builder's -print-size) and writes nothing. An existing image is never
# replaced; each is written as NAME.discdeal-tmp and renamed when complete. The layout is the
# one the chain sized for (.discdeal/layout, written by all.sh), else iso (xorriso, with Joliet
# long names); --fs udf asks for the UDF bridge (genisoimage), --fs iso for iso. Each builder
# runs under a watchdog: one that shows no progress (its image or its messages not growing) for
# --stall SECONDS (300 by default) is stopped, its partial image removed and its disc named.
# --charset NAME tells the builder how the file names are encoded (its -input-charset; the
# locale's by default): genisoimage refuses a name that is not valid in it, so a folder of
# Shift-JIS names needs --charset cp932 for udf; without it, the charset the chain sized the
# names for (.discdeal/charset, written by all.sh) is taken. The files the chain left out below
# the entries (the patterns of .discdeal/exclude) are left off every image, measured or written.
# --check takes the builder's -print-size, with the room of the MD5 recording added for iso
# (its -print-size leaves it out).
set -eu
me=mkimages.sh
bin=$(cd "$(dirname "$0")" && pwd)
# The pieces the chain scripts share (say, the folder lock, what the chain recorded), kept in
# share/discdeal/ beside the bin folder, in the build tree as on install.
# shellcheck source=chain_lib.sh
. "$bin/../share/discdeal/chain_lib.sh"

usage_text() {
  say "usage: $me [--check] [--fs iso|udf] [--out FOLDER] [--charset NAME] [--label LABEL]"
  say "       [--stall SECONDS] MEDIUM"
  say "  MEDIUM: a medium's name as deal's usage text lists them, e.g. dvd-r, dvd+r, bd25"
}
usage() {
  usage_text >&2
  exit 2
}

check=no
layout=
stall=300
out=.
charset=
medium=
label=
while [ $# -gt 0 ]; do
  case $1 in
    --check) check=yes ;;
    --help)
      usage_text
      exit 0
      ;;
    --version)
      say "$me (discdeal) @PROJECT_VERSION@"
      exit 0
      ;;
    --fs)
      [ $# -ge 2 ] || usage
      layout=$2
      shift
      ;;
    --out)
      [ $# -ge 2 ] || usage
      out=$2
      shift
      ;;
    --charset)
      [ $# -ge 2 ] || usage
      charset=$2
      shift
      ;;
    --label)
      [ $# -ge 2 ] && [ -n "$2" ] || usage
      label=$2
      shift
      ;;
    --stall)
      [ $# -ge 2 ] || usage
      case $2 in '' | *[!0-9]* | 0*) usage ;; esac
      stall=$2
      shift
      ;;
    -*) usage ;;
    *)
      [ -z "$medium" ] || usage
      medium=$1
      ;;
  esac
  shift
done
[ -n "$medium" ] || usage

# The layout the chain sized for, as all.sh recorded it.
sized=
if [ -f .discdeal/layout ]; then
  sized=$(tr -d '\r' <.discdeal/layout | head -n 1)
fi
if [ -z "$layout" ]; then
  case $sized in
    iso | udf)
      layout=$sized
      say "$me: building the $layout layout, the one the discs were sized for (.discdeal/layout)" >&2
      ;;
    any)
      layout=iso
      say "$me: the discs were sized for either layout (.discdeal/layout): building iso" >&2
      ;;
    *)
      layout=iso
      [ -z "$sized" ] ||
        say "$me: the discs were sized by bytes only (.discdeal/layout): building iso; an image may not fit" >&2
      ;;
  esac
elif [ -n "$sized" ] && [ "$sized" != "$layout" ] && [ "$sized" != any ]; then
  say "$me: the discs were sized for $sized (.discdeal/layout), building $layout as told: an image may not fit" >&2
fi
take_sized_charset "building with $charset as told: an image may not fit"
case $layout in
  iso) builder=xorriso ;;
  udf) builder=genisoimage ;;
  *) usage ;;
esac

# The medium's sectors come from deal's own table.
if ! figures=$("$bin/deal" -m "$medium" 2>/dev/null); then
  say "$me: deal knows no medium named '$medium'" >&2
  usage
fi
sectors=${figures%% *}

if ! command -v "$builder" >/dev/null 2>&1; then
  say "$me: $builder is not installed (apt-get install $builder)" >&2
  exit 1
fi
take_folder_lock "$me"
if [ ! -d 0 ] || [ ! -f b2.bat ]; then
  say "$me: no disc folder 0 and b2.bat here: run runbat b.bat first" >&2
  exit 1
fi
if [ "$check" = no ] && [ ! -d "$out" ]; then
  say "$me: no folder '$out' for the images" >&2
  exit 1
fi

take_left_out

# The builder with the layout's options for disc folder $1 and any further options: the image
# goes to standard output (and the builder's progress to standard error), or with -print-size
# its size in sectors. Every file of .discdeal/disc/$1/ is added to the image's root, first on
# the disc (a disc cut short keeps its lists). It ends in exec, so that a signal reaches the
# builder itself: call it only in a subshell.
build() {
  folder=$1
  shift
  with_disc_arguments "$folder" builder_with "$@"
}
# The layout's builder given the arguments.
# shellcheck disable=SC2317 # called by with_disc_arguments
builder_with() {
  if [ "$layout" = iso ]; then
    # Sort weights take the names as they are on the disc.
    for extra in ".discdeal/disc/$folder"/*; do
      [ -f "$extra" ] && set -- "$@" --sort-weight 1 "/${extra##*/}"
    done
    exec xorriso -as mkisofs -iso-level 3 -R -J -joliet-long --md5 "$@"
  else
    exec genisoimage -iso-level 3 -R -J -udf -allow-limited-size "$@"
  fi
}

# Disc $1 with xorriso's MD5 recording, written whole to standard output or measured, for
# md5_room.
whole_image() { build "$1"; }
image_size() { build "$1" -print-size; }

# Where disc $1's image goes; in the current folder just its name.
image_of() {
  if [ "$out" = . ]; then printf "%s\n" "disc$1.iso"; else printf "%s\n" "$out/disc$1.iso"; fi
}

discs=0
while [ -d "$discs" ] && [ ! -L "$discs" ]; do discs=$((discs + 1)); done
take_set_label
say "$me: set label $label: volume labels ${label}_0 to ${label}_$((discs - 1))" >&2
if [ ! -d .discdeal/disc ]; then
  say "$me: no .discdeal/disc here (catalog make writes it): the images carry no checksum list or catalog" >&2
fi
[ "$layout" = iso ] ||
  say "$me: genisoimage records no MD5 checksums: the udf images carry none" >&2

# Refuse before anything is written when any image is there already. What a killed run left
# under the temporary names goes first: the folder's lock is ours, so nothing is writing it.
if [ "$check" = no ]; then
  there=
  disc=0
  while [ "$disc" -lt "$discs" ]; do
    image=$(image_of "$disc")
    rm -f "$image.discdeal-tmp"
    if [ -e "$image" ] || [ -L "$image" ]; then
      there="$there $image"
    fi
    disc=$((disc + 1))
  done
  if [ -n "$there" ]; then
    say "$me: not replacing images that are there already:$there" >&2
    exit 1
  fi
fi

# Bytes of a file, 0 when it is not there.
bytes_of() {
  if [ -f "$1" ]; then wc -c <"$1"; else echo 0; fi
}

# Waits for the builder $child. Its progress is the growth of the files given; when they have
# not grown for $stall seconds it is stopped and 124 returned, else the builder's status. (The
# shell reaps an ended child as it waits for other commands, so kill -0 then fails.)
watch_builder() {
  last=
  quiet=0
  while kill -0 "$child" 2>/dev/null; do
    now=
    for file in "$@"; do now="$now $(bytes_of "$file")"; done
    if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
    if [ "$quiet" -ge $((stall * 5)) ]; then
      kill "$child" 2>/dev/null || :
      sleep 1
      kill -9 "$child" 2>/dev/null || :
      wait "$child" 2>/dev/null || :
      return 124
    fi
    sleep 0.2
  done
  wait "$child"
}

# An image cut short (a failed builder, a stopped one, an interrupt) is removed; so are the
# builder's log and its measured size.
log=$(mktemp)
measured=$(mktemp)
partial=
child=
shower=
trap 'rm -f "$log" "$measured"; [ -z "$partial" ] || rm -f "$partial"' EXIT
trap '[ -z "$child" ] || kill "$child" 2>/dev/null; [ -z "$shower" ] || kill "$shower" 2>/dev/null; exit 130' INT TERM HUP
too_large=
failed=
stalled=
disc=0
while [ "$disc" -lt "$discs" ]; do
  image=$(image_of "$disc")
  used=
  status=0
  if [ "$check" = yes ]; then
    say "$me: disc $disc: measuring folder $disc" >&2
    # In the background, so that a signal ends the builder too, not only this script.
    build "$disc" -print-size >"$measured" 2>"$log" &
    child=$!
    watch_builder "$measured" "$log" || status=$?
    child=
    used=$(cat "$measured")
    if [ "$status" -ne 0 ] || [ -z "$used" ]; then
      [ "$status" -eq 124 ] || cat "$log" >&2
      used=
    elif [ "$layout" = iso ]; then
      # xorriso's -print-size leaves out the MD5 recording.
      if room=$(md5_room "$disc" 2>"$log") && [ -n "$room" ]; then
        used=$((used + room))
      else
        cat "$log" >&2
        used=
      fi
    fi
  else
    say "$me: disc $disc: writing $image" >&2
    # Written under a temporary name and given the image's name only when complete and
    # flushed, so a killed run leaves no cut image; what a killed run left is made again.
    if [ -e "$image" ] || [ -L "$image" ]; then
      say "$me: disc $disc: $image is there already; not replaced" >&2
    else
      partial=$image.discdeal-tmp
      rm -f "$partial"
      : >"$log"
      # In the background, so that a signal ends the builder too, not only this script.
      build "$disc" >"$partial" 2>"$log" &
      child=$!
      # The builder's progress reaches standard error as it comes.
      tail -n +1 -s 0.2 --pid="$child" -f "$log" >&2 &
      shower=$!
      watch_builder "$partial" "$log" || status=$?
      child=
      wait "$shower" 2>/dev/null || :
      shower=
      if [ "$status" -eq 0 ] && sync "$partial" && mv -f "$partial" "$image"; then
        used=$(($(wc -c <"$image") / 2048))
      else
        rm -f "$partial"
      fi
      partial=
    fi
  fi
  if [ "$status" -eq 124 ]; then
    say "$me: disc $disc: $builder showed no progress for $stall seconds: stopped, no image" >&2
    tail -n 3 "$log" >&2
    stalled="$stalled $disc"
  fi
  if [ -z "$used" ]; then
    failed="$failed $disc"
  elif [ "$used" -gt "$sectors" ]; then
    say "disc $disc: $used sectors, more than the $sectors of $medium: does not fit"
    too_large="$too_large $disc"
  else
    say "disc $disc: $used sectors of $sectors ($medium)"
  fi
  disc=$((disc + 1))
done

status=0
if [ -n "$stalled" ]; then
  say "$me: $builder stopped without progress on disc(s):$stalled" >&2
fi
if [ -n "$failed" ]; then
  say "$me: no image for disc(s):$failed" >&2
  status=1
fi
if [ -n "$too_large" ]; then
  say "$me: disc(s) that do not fit on $medium:$too_large" >&2
  status=1
fi
exit "$status"
