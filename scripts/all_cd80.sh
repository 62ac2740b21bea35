#!/bin/sh
# The chain for 80-minute CDs: 360,000 sectors of 2,048 bytes less 618 sectors left for the
# file system (the same margin as deal's DVD default keeps below 4.7 GB media), so
# 359,382 sectors = 736,014,336 bytes. Further arguments go to all.sh: its own leading options
# (--fs LAYOUT, --charset NAME, --catalog, --split, --cut, --exclude PATTERN,
# --keep-clutter) stay in
# front, the capacity comes right after them, so that a -s among deal's options still has the
# last word.
set -eu
here=$(dirname "$0")
case ${1-} in
  --help)
    echo "usage: all_cd80.sh [all.sh's options...]: all.sh for 80-minute CDs (-s 736014336)"
    exec "$here/all.sh" --help
    ;;
  --version)
    echo "all_cd80.sh (discdeal) @PROJECT_VERSION@"
    exit 0
    ;;
esac
# The arguments are turned round once: all.sh's options first, then the capacity, then the rest.
n=$#
placed=no
while [ "$n" -gt 0 ]; do
  a=$1
  shift
  n=$((n - 1))
  if [ "$placed" = no ]; then
    case $a in
      --fs | --charset | --exclude)
        # Without its value all.sh shows the usage.
        [ "$n" -gt 0 ] || exec "$here/all.sh" "$a"
        set -- "$@" "$a" "$1"
        shift
        n=$((n - 1))
        continue
        ;;
      --catalog | --split | --cut | --keep-clutter)
        set -- "$@" "$a"
        continue
        ;;
    esac
    set -- "$@" -s 736014336
    placed=yes
  fi
  set -- "$@" "$a"
done
[ "$placed" = yes ] || set -- "$@" -s 736014336
exec "$here/all.sh" "$@"
