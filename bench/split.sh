#!/usr/bin/env bash
# Times the chain on folders larger than a disc, on sparse trees from tree_gen: weigher without
# and with -split, all.sh --split, the move and the undo, the undo checked file by file (size,
# mode and time). Not part of the tests; tools/bench.sh split runs it.
#
# Usage: bench/split.sh --bin FOLDER [--tree library|wide] [--medium NAME] [--time SECONDS]
set -euo pipefail
bin= tree=wide medium=dvd-r seconds=10
while [ $# -gt 0 ]; do
  case $1 in
    --bin) bin=$2; shift 2 ;;
    --tree) tree=$2; shift 2 ;;
    --medium) medium=$2; shift 2 ;;
    --time) seconds=$2; shift 2 ;;
    *) sed -n '/^# Usage/p' "$0" | sed 's/^# //' >&2; exit 2 ;;
  esac
done
[ -n "$bin" ] || { echo "bench/split.sh: --bin is needed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/tree_gen" "$tree" "$work/tree"
cd "$work/tree"

# Every file below: its path, size, mode and time; the chain's own files and state left out.
files() {
  find . -mindepth 1 \( -name .discdeal -o -name filelist.txt -o -name sizelist.txt -o -name 'c[12].txt' \
    -o -name 'b.bat' -o -name 'b2.bat' \) -prune -o -type f -printf '%P %s %m %T@\n' | LC_ALL=C sort
}
timed() { local what=$1; shift; /usr/bin/time -f "$what: %e s, %M KB" "$@" >/dev/null; }

files >"$work/before"
echo "$tree: $(wc -l <"$work/before") files, $(du -s --apparent-size -B1 . | cut -f1) bytes"
capacity=$("$bin/deal" -m "$medium" | cut -d' ' -f2)
"$bin/dirscan"
timed "weigher, whole entries" "$bin/weigher"
timed "weigher -c $capacity -split" "$bin/weigher" -c "$capacity" -split
echo "pieces listed: $(grep -c "$(printf '\t')" sizelist.txt), of them taken out of a folder: $(grep -c / sizelist.txt)"
timed "all.sh --split -s $medium -t $seconds" "$bin/all.sh" --split -s "$medium" -t "$seconds"
head -n 1 c2.txt | iconv -f CP932 -t UTF-8
timed "runbat b.bat" "$bin/runbat" b.bat
timed "runbat b2.bat" "$bin/runbat" b2.bat
if files | cmp -s - "$work/before"; then echo "undo: every file back as it was"; else
  echo "undo: files differ" >&2; exit 1; fi
