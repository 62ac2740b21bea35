#!/usr/bin/env bash
# Burning and checking one BD-25 of many files: a disc folder of N sparse files (100,000 by
# default, 1 KB to 480 KB, in folders of 1,000; about 24 GB) with its SHA256SUMS, then
# - the burn's write: burndiscs.sh's xorriso command line (MD5 recording on) into stdio:/dev/null,
# - the check: checkdisc.sh on the disc's image, kept sparse (written through cp --sparse=always,
#   so that its gigabytes of zeros take no room), and on the folder,
# - sha256sum over the same files, as one process, for comparison,
# - the room the MD5 recording takes on the disc: the written image against -print-size.
# Sparse files read as zeros from memory: the figures are the programs', not a drive's.
#
# Usage: bench/disc_burn.sh --bin FOLDER [--files N] [--work FOLDER]
set -euo pipefail
. "$(dirname "$0")/set_bench.sh"
rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.0f MB/s", (s > 0 ? b / s / 1e6 : 0) }'; }

split=$work/split
mkdir -p "$split/0" "$split/.discdeal/disc/0"
python3 - "$split/0" "$files" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    folder = os.path.join(root, "folder %03d" % (i // 1000))
    if i % 1000 == 0:
        os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "photo %06d.jpg" % i), "wb") as f:
        f.truncate(1024 + (i * 7919) % (479 * 1024))
PY
cd "$split"
: >b2.bat
bytes=$(du -s --apparent-size -B1 0 | cut -f1)
echo "disc 0: $files files, $bytes bytes"

t=$(seconds sh -c 'cd 0 && find . -type f -printf "%P\0" | xargs -0 sha256sum >../.discdeal/disc/0/SHA256SUMS')
echo "sha256sum over the files (one process, writing SHA256SUMS): $t s, $(rate "$bytes" "$t")"

layout=(-as mkisofs -iso-level 3 -R -J -joliet-long --md5 -V BENCH_0 -graft-points 0
  /SHA256SUMS=.discdeal/disc/0/SHA256SUMS --sort-weight 1 /SHA256SUMS)
t=$(seconds xorriso -outdev stdio:/dev/null -close on "${layout[@]}")
echo "burn's write (xorriso, MD5 recording on, into stdio:/dev/null): $t s, $(rate "$bytes" "$t")"
t=$(seconds xorriso -outdev stdio:/dev/null -close on "${layout[@]/--md5/-R}")
echo "the same without MD5 recording: $t s, $(rate "$bytes" "$t")"

sh -c 'xorriso "$@" 2>/dev/null | cp --sparse=always /dev/stdin "$0"' "$work/disc0.iso" \
  "${layout[@]}"
written=$(($(stat -c %s "$work/disc0.iso") / 2048))
measured=$(xorriso "${layout[@]}" -print-size 2>/dev/null)
plain=$(xorriso "${layout[@]/--md5/-R}" -print-size 2>/dev/null)
echo "image: $written sectors written; -print-size $measured (with --md5), $plain (without)"
echo "room of the MD5 recording: $((written - plain)) sectors ($(((written - plain) * 2048)) bytes," \
  "$(awk -v r="$(((written - plain) * 2048))" -v n="$files" 'BEGIN { printf "%.1f", r / n }') bytes a file)"

t=$(seconds "$bin/checkdisc.sh" "$work/disc0.iso")
echo "checkdisc.sh on the image (each file copied out by xorriso with its MD5 checked, then sha256sum): $t s, $(rate "$bytes" "$t") ($(tail -n 1 "$work/out"))"
cp .discdeal/disc/0/SHA256SUMS 0/  # the list at the disc's root, as on a mounted disc
t=$(seconds "$bin/checkdisc.sh" 0)
rm 0/SHA256SUMS
echo "checkdisc.sh on the folder (sha256sum -c): $t s, $(rate "$bytes" "$t")"
t=$(seconds xorriso -md5 on -indev "$work/disc0.iso" -check_md5_r SORRY / --)
echo "  of which xorriso -check_md5_r alone: $t s, $(rate "$bytes" "$t")"
