#!/usr/bin/env bash
# The set's records at scale: a folder of N sparse files (100,000 by default, 1 KB to 512 KB,
# in folders of 1,000) split onto BD-25 with all.sh --catalog, then: the room kept per disc, the
# time of catalog make, the sizes of the catalog, its page and each disc's SHA256SUMS, a search
# with catalog find, and SHA-256 throughput against sha256sum (on one 4 GiB sparse file, one
# reader each; and on every file of the set, catalog make's readers against sha256sum run as one
# process; the best of three turns). Sparse files read as zeros from memory, so the figures are the hashing's, not a disc's.
#
# Usage: bench/catalog.sh --bin FOLDER [--files N] [--work FOLDER]
set -euo pipefail
. "$(dirname "$0")/set_bench.sh"

set_folder=$work/set
mkdir -p "$set_folder"
python3 - "$set_folder" "$files" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    folder = os.path.join(root, "folder %03d" % (i // 1000))
    if i % 1000 == 0:
        os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "photo %06d.jpg" % i), "wb") as f:
        f.truncate(1024 + (i * 7919) % (511 * 1024))
PY
cd "$set_folder"
total=$(du -s --apparent-size -B1 . | cut -f1)
echo "set: $files files, $total bytes"
echo "all.sh --catalog --fs iso -s bd25 -t 10: $(seconds "$bin/all.sh" --catalog --fs iso -s bd25 -t 10) s"
grep 'bytes kept free' "$work/err"
cat c2.txt | tr -d '\r' | tail -n +2
"$bin/runbat" b.bat
echo "catalog make: $(seconds "$bin/catalog" make --label BENCH) s"
cat "$work/out"
echo "catalog: $(stat -c %s BENCH.catalog.txt) bytes, page: $(stat -c %s BENCH.catalog.html) bytes"
for list in .discdeal/disc/*/SHA256SUMS; do
  echo "$list: $(stat -c %s "$list") bytes, $(wc -l <"$list") lines"
done
echo "catalog find '*999.jpg': $(seconds "$bin/catalog" find '*999.jpg') s, $(wc -l <"$work/out") found"

echo "sha256sum over every file of disc 0, one process: $(cd 0 && seconds sh -c \
  'find . -type f -print0 | xargs -0 sha256sum') s"
one=$work/one
mkdir -p "$one/0"
truncate -s 4G "$one/0/big.bin"
printf 'big.bin\r\n\r\n' >"$one/c1.txt"
# Three turns each, taken in turn, the best of each kept: the machine's load varies.
ours=1e9
theirs=1e9
for turn in 1 2 3; do
  rm -rf "$one/.discdeal" "$one"/ONE.catalog.*
  o=$(cd "$one" && seconds "$bin/catalog" make --label ONE --threads 1)
  t=$(seconds sha256sum "$one/0/big.bin")
  ours=$(awk -v a="$ours" -v b="$o" 'BEGIN { print (b < a ? b : a) }')
  theirs=$(awk -v a="$theirs" -v b="$t" 'BEGIN { print (b < a ? b : a) }')
done
awk -v o="$ours" -v t="$theirs" 'BEGIN {
  printf "SHA-256 of a 4 GiB file: catalog %.0f MB/s, sha256sum %.0f MB/s\n",
    4294967296 / o / 1e6, 4294967296 / t / 1e6 }'
"$bin/runbat" b2.bat
