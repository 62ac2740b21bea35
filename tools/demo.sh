#!/usr/bin/env bash
# The main job: builds the programs, makes a sample folder of realistic sizes (sparse files, so
# it takes no room), splits it onto DVDs with the chain, moves every entry into the folder of its
# disc with b.bat and back with b2.bat, and checks on the way that nothing is lost or misplaced
# and that every disc folder fits a DVD-R as the real image builders measure it. On the way it
# records the set, finds a file with the finder, and burns every disc onto a file standing in
# for a drive and checks it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/setup.sh base
tools/build.sh build
bin="$root/build/bin"
capacity=4706054144  # deal's default: a DVD less the room its file system needs

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

sjis_name=$(printf '\x93\xfa\x96\x7b\x82\xcc\x89\xcc.wav')  # a Shift-JIS name, as raw bytes
for entry in "holiday video.mp4:1500M" "100% live.flac:1200M" "日本の歌.mp3:900M" \
  "$sjis_name:2100M" "lecture 01.mkv:800M" "backup.img:3000M" "podcast%20.mp3:650M" \
  "slides.pdf:400M"; do
  truncate -s "${entry##*:}" "${entry%:*}"
done
mkdir photos
for i in $(seq -w 1 40); do truncate -s 12M "photos/img $i.jpg"; done
: >empty.txt
echo "sample folder $work:"
ls -l

# What the folder holds: every path with its kind, size and inode (a move keeps the inode).
state() { find . -mindepth 1 "$@" -printf '%P\t%y\t%s\t%i\n' | LC_ALL=C sort; }
chain_files=(-not -name filelist.txt -not -name sizelist.txt -not -name c1.txt
  -not -name c2.txt -not -name b.bat -not -name b2.bat -not -name '*.catalog.*'
  -not -path './.discdeal' -not -path './.discdeal/*')
before=$(state "${chain_files[@]}")
mapfile -d '' entries < <(find . -mindepth 1 -maxdepth 1 -printf '%P\0')

echo "--- the chain: dirscan, weigher, deal (its report, also in c2.txt), movegen ---"
"$bin/all.sh" --catalog -t 2

echo "--- runbat b.bat ---"
"$bin/runbat" b.bat
ls -l

# Every entry sits in exactly one disc folder, and nothing else is left at the top.
mapfile -d '' discs < <(find . -mindepth 1 -maxdepth 1 -type d -not -name .discdeal -printf '%P\0' | sort -zn)
for name in "${entries[@]}"; do
  found=0
  for d in "${discs[@]}"; do
    if [ -e "$d/$name" ] || [ -L "$d/$name" ]; then found=$((found + 1)); fi
    [[ "$d" =~ ^[0-9]+$ ]] || { echo "demo: $d is no disc folder" >&2; exit 1; }
  done
  [ "$found" -eq 1 ] || { echo "demo: $name is in $found disc folders" >&2; exit 1; }
done
[ -z "$(find . -mindepth 1 -maxdepth 1 -not -type d "${chain_files[@]}")" ] ||
  { echo "demo: entries left outside the disc folders" >&2; exit 1; }

# Each disc folder within the capacity, by weigher's own measure.
for d in "${discs[@]}"; do
  find "$d" -mindepth 1 -maxdepth 1 -printf '%p\r\n' | sed 's|^\./||'
done >filelist.txt
"$bin/weigher"
tr -d '\r' <sizelist.txt | awk -F '\t' -v cap="$capacity" '
  NF { split($2, p, "/"); total[p[1]] += $1 }
  END {
    for (d in total) {
      printf "disc folder %s: %.0f bytes of %.0f\n", d, total[d], cap
      if (total[d] > cap) bad = 1
    }
    exit bad
  }' || { echo "demo: a disc folder holds more than a disc" >&2; exit 1; }

# Each disc folder fits a DVD-R (what the default capacity is for) as xorriso lays it out as
# ISO 9660 + Joliet + Rock Ridge (-print-size only, nothing is written). genisoimage (--fs udf)
# would refuse these names: UTF-8 and Shift-JIS mixed are valid in no one input charset.
echo "--- mkimages.sh --check dvd-r ---"
"$bin/mkimages.sh" --check dvd-r

# The set's records: its catalog and page here, each disc's SHA256SUMS and catalog copy under
# .discdeal/disc/N/ for the image or the burn; then the finder names the disc of one file, and
# sha256sum checks one disc by its own list. A screenshot of the page goes to build/.
echo "--- catalog make --label DEMO; catalog find 'img 07' ---"
"$bin/catalog" make --label DEMO
found=$("$bin/catalog" find 'img 07')
echo "$found"
[[ "$found" =~ ^DEMO$'\t'[0-9]+$'\t'photos/img\ 07.jpg$ ]] ||
  { echo "demo: the finder did not name the disc of photos/img 07.jpg" >&2; exit 1; }
disc=$(cut -f2 <<<"$found")
(cd "$disc" && sha256sum --quiet -c "../.discdeal/disc/$disc/SHA256SUMS") ||
  { echo "demo: disc $disc does not match its SHA256SUMS" >&2; exit 1; }
if command -v chromium >/dev/null; then
  sandbox=()
  [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
  chromium --headless --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/.browser" "${sandbox[@]}" --window-size=1000,1600 \
    --screenshot="$root/build/demo-catalog.png" "file://$work/DEMO.catalog.html#q=img%2007" \
    2>/dev/null && echo "the page with a search: build/demo-catalog.png"
  rm -rf "$work/.browser"
fi

# Each disc burnt without an image onto a file standing in for its drive (xorriso's stdio:
# pseudo-drive) and read back by the burn itself; the first checked once more by checkdisc.sh
# against the catalog. One disc at a time, so that only one disc's bytes take room at once.
drives=$(mktemp -d)
trap 'rm -rf "$work" "$drives"' EXIT
for d in "${discs[@]}"; do
  echo "--- burndiscs.sh --yes --disc $d --drive 'stdio:$drives/disc{N}.iso' ---"
  "$bin/burndiscs.sh" --yes --disc "$d" --drive "stdio:$drives/disc{N}.iso" 2>&1 |
    grep -v '^xorriso : UPDATE' || :
  [ "$(cut -f1,3 .discdeal/burned | grep -c "^$d"$'\t'checked)" -eq 1 ] ||
    { echo "demo: disc $d was not burnt and checked" >&2; exit 1; }
  if [ "$d" = "${discs[0]}" ]; then
    echo "--- checkdisc.sh --catalog DEMO.catalog.txt $drives/disc$d.iso ---"
    "$bin/checkdisc.sh" --catalog DEMO.catalog.txt "$drives/disc$d.iso"
  fi
  rm -f "$drives/disc$d.iso"
done

echo "--- runbat b2.bat ---"
"$bin/runbat" b2.bat
after=$(state "${chain_files[@]}")
if [ "$before" != "$after" ]; then
  echo "demo: the folder is not as it was" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  exit 1
fi
echo "demo: ${#discs[@]} disc folders, every entry in exactly one, all back as before"
