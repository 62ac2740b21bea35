#!/bin/sh
# The chain for 80-minute CDs: 360,000 sectors of 2,048 bytes less 618 sectors left for the
# file system (the same margin as deal's DVD default keeps below 4.7 GB media), so
# 359,382 sectors = 736,014,336 bytes. Further arguments go to deal.
exec "$(dirname "$0")/all.sh" -s 736014336 "$@"
