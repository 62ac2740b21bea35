#!/usr/bin/env bash
# The trees that once broke the disc fit, each packed by the chain in BIN (dirscan, weigher,
# deal, movegen, runbat) for its medium and layout, then measured by the real builder: one line
# per disc folder with the builder's sectors against the medium's (over or unused) and against
# weigher's figure for it (its entries' sizes and deal's fixed room of 439 sectors): a negative
# gap is weigher sizing short.
# Usage: bench/disc_fit_cases.sh BIN [CASE...]; cases: kana cp1252 devices links defaults.
# Device nodes need root. A case's tree is built in a scratch folder and removed afterwards.
set -euo pipefail
bin=$(cd "$1" && pwd)
shift
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(kana cp1252 devices links defaults)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Files named PREFIX + number + SUFFIX at the top of $tree, each of SIZE bytes (holes).
top_files() {
  local count=$1 prefix=$2 suffix=$3 size=$4
  python3 - "$tree" "$count" "$prefix" "$suffix" "$size" <<'PY'
import os, sys
tree, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[5])
prefix = sys.argv[3].encode('latin-1').decode('unicode_escape').encode('latin-1')
suffix = sys.argv[4].encode('latin-1').decode('unicode_escape').encode('latin-1')
for i in range(count):
    with open(os.path.join(tree.encode(), prefix + str(i).encode() + suffix), 'wb') as f:
        f.truncate(size)
PY
}

# Runs the chain in $tree with weigher's options "$@" for $medium, then the builder $builder
# (its options $builder_options) on each disc folder.
chain_and_measure() {
  local title=$1; shift
  (cd "$tree" && "$bin/dirscan" && "$bin/weigher" "$@" && "$bin/deal" -s "$medium" -t 0 >/dev/null &&
    "$bin/movegen" && "$bin/runbat" b.bat >/dev/null) || { echo "$title: the chain stopped"; return; }
  local sectors
  sectors=$("$bin/deal" -m "$medium" | cut -d' ' -f1)
  local disc=0
  while [ -d "$tree/$disc" ]; do
    local used
    used=$(cd "$tree/$disc" && LC_ALL=C timeout 600 $builder_command $builder_options -print-size . 2>/dev/null)
    local weighed
    weighed=$(promised "$disc")
    echo "$title: disc $disc: builder $used of $sectors sectors ($medium): $((used - sectors)) over; weigher $weighed, gap $((weighed - used))" |
      sed 's/: -\([0-9]*\) over/: \1 unused/'
    disc=$((disc + 1))
  done
}

# weigher's figure for disc folder $1: its top-level entries' sizes in sectors and the room.
promised() {
  python3 - "$tree" "$1" <<'PY'
import os, sys
tree, disc = sys.argv[1].encode(), sys.argv[2].encode()
sizes = {}
for line in open(os.path.join(tree, b'sizelist.txt'), 'rb').read().split(b'\r\n'):
    if b'\t' in line:
        size, name = line.split(b'\t', 1)
        sizes[name] = int(size)
total = sum(sizes[name] for name in os.listdir(os.path.join(tree, disc)))
print(total // 2048 + 439)
PY
}

iso_command="xorriso -as mkisofs -iso-level 3 -R -J -joliet-long"
udf_command="genisoimage -iso-level 3 -R -J -udf -allow-limited-size"

# Whether this weigher takes the names' charset.
knows_charset() {
  local usage
  usage=$("$bin/weigher" -fs udf -charset x -b 1 2>&1 || :)
  case $usage in *-charset*) return 0 ;; esac
  return 1
}

# Makes the tree of case $1 afresh in $tree, and sets the medium and the builder.
make_tree() {
  rm -rf "$tree"
  mkdir "$tree"
  case $1 in
    kana) # 50,000 names of half-width katakana, written in cp932, on CD.
      # The number first: names alike in their first 31 bytes would be too many for one
      # ISO 9660 identifier, which weigher refuses for the UDF bridge.
      top_files 50000 '' '\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc\xbd\xbe\xbf\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xcb\xcc\xcd\xce\xcf\xd0.txt' 13000
      medium=cd74 builder_command=$udf_command builder_options="-input-charset cp932"
      ;;
    cp1252) # 3,000 names with cp1252's dash, euro and quotes.
      top_files 3000 'a \x96 \x80 \x93q\x94 ' '.doc' 225000
      medium=cd74 builder_command=$udf_command builder_options="-input-charset cp1252"
      ;;
    devices) # 6,000 device nodes in one folder beside data.
      mkdir "$tree/dev"
      for i in $(seq 1 6000); do mknod "$tree/dev/node$i" c 1 3; done
      top_files 200 'data' '.bin' 3380000
      medium=cd74 builder_command=$udf_command builder_options=
      ;;
    links) # 2,000 names of one 1 MB file in one folder.
      mkdir "$tree/photos"
      head -c 1000000 /dev/urandom >"$tree/photos/original.jpg"
      for i in $(seq 1 2000); do ln "$tree/photos/original.jpg" "$tree/photos/copy$i.jpg"; done
      medium=dvd-r builder_command=$iso_command builder_options=
      ;;
    defaults) # 50,000 small files built as iso.
      top_files 50000 'file' '.dat' 12000
      medium=cd74 builder_command=$iso_command builder_options=
      ;;
  esac
}

for c in "${cases[@]}"; do
  tree=$work/$c
  case $c in
    kana | cp1252)
      make_tree "$c" && chain_and_measure "$c, weigher -fs udf" -fs udf
      if knows_charset; then
        charset=${builder_options#-input-charset }
        make_tree "$c" && chain_and_measure "$c, weigher -fs udf -charset $charset" -fs udf -charset "$charset"
      fi
      ;;
    devices) make_tree "$c" && chain_and_measure "$c, weigher -fs udf" -fs udf ;;
    links) make_tree "$c" && chain_and_measure "$c, weigher -fs iso" -fs iso ;;
    defaults)
      make_tree "$c" && chain_and_measure "$c, weigher -fs any (all.sh's default before)" -fs any
      make_tree "$c" && chain_and_measure "$c, weigher -fs iso (all.sh's default now)" -fs iso
      ;;
  esac
  rm -rf "$tree"
done
