# shellcheck shell=sh
# shellcheck disable=SC2154 # $bin and $me are set by the script that sources this
# The pieces the chain scripts share, sourced by each of them (not run on its own). The script
# sets $bin, the folder its programs are in, and $me, its name, before it sources this.

# echo would read backslashes in file names as escapes.
say() { printf '%s\n' "$*"; }

# One chain at a time per folder: this script holds the lock on .discdeal/lock (flock) on
# descriptor 9 for its whole run, and DISCDEAL_LOCK_FD=9 tells the programs it starts, which then
# run under it instead of refusing. They, and a chain script started by this one, take the
# descriptor over only when it is open on this folder's lock file and holds its lock. Where the
# lock file cannot be made (a full disk), the folder itself is locked in its stead. $1 is the
# script's name for its messages.
take_folder_lock() {
  if [ "${DISCDEAL_LOCK_FD:-}" = 9 ] &&
    { [ /proc/self/fd/9 -ef .discdeal/lock ] || { [ ! -e .discdeal/lock ] && [ /proc/self/fd/9 -ef . ]; }; } &&
    flock -n 9 2>/dev/null; then
    return 0
  fi
  mkdir -p .discdeal 2>/dev/null || :
  if (: >>.discdeal/lock) 2>/dev/null; then
    exec 9>>.discdeal/lock
  elif [ -r .discdeal/lock ]; then
    exec 9<.discdeal/lock
  elif [ ! -e .discdeal/lock ]; then
    exec 9<.
  else
    printf '%s\n' "$1: cannot lock this folder (.discdeal/lock)" >&2
    exit 1
  fi
  if ! flock -n 9; then
    printf '%s\n' "$1: another chain runs in this folder (.discdeal/lock is held); run this again when it has ended" >&2
    exit 1
  fi
  DISCDEAL_LOCK_FD=9
  export DISCDEAL_LOCK_FD
}

# The set's label in $label: the one given, else the one catalog make kept, else catalog's
# default; catalog checks that every disc's LABEL_N can be a volume label.
take_set_label() {
  if [ -z "$label" ] && [ -f .discdeal/label ]; then
    label=$(cat .discdeal/label)
  fi
  if [ -n "$label" ]; then
    label=$("$bin/catalog" label --label "$label") || exit 2
  else
    label=$("$bin/catalog" label) || exit 2
  fi
}

# The charset the chain sized the names for, as all.sh recorded it (empty: their widest form,
# which every charset keeps), taken into $charset when none was given; $me and its own words for
# a charset given that differs ($1) name it on standard error.
take_sized_charset() {
  sized_charset=
  if [ -f .discdeal/charset ]; then
    sized_charset=$(tr -d '\r' <.discdeal/charset | head -n 1)
  fi
  if [ -z "$charset" ]; then
    if [ -n "$sized_charset" ]; then
      charset=$sized_charset
      say "$me: names in $charset, the charset the discs were sized for (.discdeal/charset)" >&2
    fi
  elif [ -n "$sized_charset" ] && [ "$sized_charset" != "$charset" ]; then
    say "$me: the names were sized for $sized_charset (.discdeal/charset), $1" >&2
  fi
}

# A name as a graft point takes it: '\' and '=' escaped.
graft_escape() { printf '%s' "$1" | sed 's/[\\=]/\\&/g'; }

# The patterns the chain left out below the entries (.discdeal/exclude, one a line), carriage
# returns dropped, in $left_out: the discs leave out what the sizes and lists left out.
take_left_out() {
  left_out=
  if [ -f .discdeal/exclude ]; then
    left_out=$(tr -d '\r' <.discdeal/exclude)
  fi
}

# The patterns of $left_out to leave out of disc $1, one a line: all but one that matches a
# file of .discdeal/disc/$1/, so that the disc's own lists stay on it. Call it in a subshell.
left_out_of() {
  [ -n "$left_out" ] || return 0
  IFS='
'
  set -f
  for pattern in $left_out; do
    set +f
    keep=
    for extra in ".discdeal/disc/$1"/*; do
      # shellcheck disable=SC2254 # the pattern is meant as a pattern
      case ${extra##*/} in $pattern) [ -f "$extra" ] && keep=yes ;; esac
    done
    [ -n "$keep" ] || say "$pattern"
  done
}

# Calls $2, the script's own builder (a function that ends in exec), with the arguments of disc
# folder $1: its charset and the patterns the chain left out below the entries, any further
# options, the volume label, the folder and every file of .discdeal/disc/$1/ on the root.
with_disc_arguments() {
  folder=$1
  builder_call=$2
  shift 2
  [ -z "$charset" ] || set -- -input-charset "$charset" "$@"
  # What the chain left out below the entries stays off the disc.
  patterns=$(left_out_of "$folder")
  saved_ifs=$IFS
  IFS='
'
  set -f
  for pattern in $patterns; do set -- -m "$pattern" "$@"; done
  set +f
  IFS=$saved_ifs
  set -- -V "${label}_$folder" "$@" -graft-points "$folder"
  for extra in ".discdeal/disc/$folder"/*; do
    [ -f "$extra" ] || continue
    set -- "$@" "/$(graft_escape "${extra##*/}")=$(graft_escape "$extra")"
  done
  "$builder_call" "$@"
}

# The sectors xorriso's MD5 recording adds to disc $1 beyond its -print-size, which leaves it
# out. They depend on the tree alone: they are measured on a copy of the folder and its lists
# whose files are empty, written whole and dropped. (A file of 4 GiB or more has one record per
# extent, each 16 bytes longer; its empty copy has one: +1 sector for each.) The script's
# whole_image and image_size write and measure a disc with the MD5 recording.
md5_room() {
  skeleton=$(mktemp -d) || return 1
  mkdir -p "$skeleton/.discdeal/disc"
  if cp -a --attributes-only "$1" "$skeleton/$1" &&
    { [ ! -d ".discdeal/disc/$1" ] ||
      cp -a --attributes-only ".discdeal/disc/$1" "$skeleton/.discdeal/disc/$1"; } &&
    whole=$(cd "$skeleton" && (whole_image "$1") | wc -c) &&
    quick=$(cd "$skeleton" && (image_size "$1")) && [ -n "$quick" ]; then
    large=$(find "$1" -type f -size +4194302k | wc -l)
    rm -rf "$skeleton"
    echo $((whole / 2048 - quick + large))
  else
    rm -rf "$skeleton"
    return 1
  fi
}
