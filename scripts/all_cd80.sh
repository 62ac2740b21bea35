#!/bin/sh
# The chain for 80-minute CDs: 360,000 sectors of 2,048 bytes less 618 sectors left for the
# file system (the same margin as deal's DVD default keeps below 4.7 GB media), so
# 359,382 sectors = 736,014,336 bytes. Further arguments go to deal; leading "--fs LAYOUT" and
# "--charset NAME" stay in front, where all.sh takes them for weigher.
here=$(dirname "$0")
lead=0
while [ $# -gt "$lead" ]; do
  eval "option=\${$((lead + 1))}"
  case $option in
    --fs | --charset) lead=$((lead + 2)) ;;
    *) break ;;
  esac
done
[ "$lead" -le $# ] || exec "$here/all.sh" --fs  # an option without its value: the usage
# The leading options, then the capacity, then the rest.
n=0
for arg; do
  shift
  if [ "$n" -eq "$lead" ]; then set -- "$@" -s 736014336; fi
  set -- "$@" "$arg"
  n=$((n + 1))
done
[ "$n" -gt "$lead" ] || set -- "$@" -s 736014336
exec "$here/all.sh" "$@"
