#!/bin/sh
# The chain for 80-minute CDs: 360,000 sectors of 2,048 bytes less 618 sectors left for the
# file system (the same margin as deal's DVD default keeps below 4.7 GB media), so
# 359,382 sectors = 736,014,336 bytes. Further arguments go to deal; a leading "--fs LAYOUT"
# and "--catalog" stay in front, where all.sh takes them.
here=$(dirname "$0")
layout=
catalog=
while [ $# -ge 1 ]; do
  case $1 in
    --fs)
      [ -z "$layout" ] || break
      [ $# -ge 2 ] && [ -n "$2" ] || exec "$here/all.sh" --fs  # shows the usage
      layout=$2
      shift 2
      ;;
    --catalog)
      [ -z "$catalog" ] || break
      catalog=--catalog
      shift
      ;;
    *) break ;;
  esac
done
if [ -n "$layout" ]; then
  exec "$here/all.sh" --fs "$layout" $catalog -s 736014336 "$@"
fi
exec "$here/all.sh" $catalog -s 736014336 "$@"
