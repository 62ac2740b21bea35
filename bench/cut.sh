#!/usr/bin/env bash
# Times the chain on a library with files larger than a disc, on the sparse library tree from
# tree_gen: all.sh without --cut (the report), all.sh --cut --split, the move, the undo and
# cutter join, the undo checked file by file (size, mode, time and the SHA-256 of each file
# that was cut). Not part of the tests; tools/bench.sh cut runs it.
#
# Usage: bench/cut.sh --bin FOLDER [--medium NAME] [--time SECONDS]
set -euo pipefail
bin= medium=dvd-r seconds=10
while [ $# -gt 0 ]; do
  case $1 in
    --bin) bin=$2; shift 2 ;;
    --medium) medium=$2; shift 2 ;;
    --time) seconds=$2; shift 2 ;;
    *) sed -n '/^# Usage/p' "$0" | sed 's/^# //' >&2; exit 2 ;;
  esac
done
[ -n "$bin" ] || { echo "bench/cut.sh: --bin is needed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/tree_gen" library "$work/tree"
cd "$work/tree"

files() {
  find . -mindepth 1 \( -name filelist.txt -o -name sizelist.txt -o -name 'c[12].txt' \
    -o -name 'b.bat' -o -name 'b2.bat' -o -name .discdeal \) -prune -o -type f \
    -printf '%P %s %m %T@\n' | LC_ALL=C sort
}
timed() { local what=$1; shift; /usr/bin/time -f "$what: %e s, %M KB" "$@" >/dev/null; }

files >"$work/before"
echo "library: $(wc -l <"$work/before") files, $(du -s --apparent-size -B1 . | cut -f1) bytes"
if "$bin/all.sh" --split -s "$medium" -t 1 >/dev/null 2>"$work/report"; then
  echo "all.sh without --cut did not stop" >&2; exit 1
fi
echo "all.sh --split -s $medium without --cut:"; sed 's/^/  /' "$work/report"
sha256sum Videos/*.mp4 >"$work/sums"
timed "all.sh --cut --split -s $medium -t $seconds" \
  "$bin/all.sh" --cut --split -s "$medium" -t "$seconds"
head -n 1 c2.txt | iconv -f CP932 -t UTF-8
echo "pieces: $(grep -c '\.part[0-9]*of' sizelist.txt)"
timed "runbat b.bat" "$bin/runbat" b.bat
timed "runbat b2.bat" "$bin/runbat" b2.bat
timed "cutter join" "$bin/cutter" join
if files | cmp -s - "$work/before" && sha256sum --quiet -c "$work/sums"; then
  echo "undo: every file back as it was"
else
  echo "undo: files differ" >&2; exit 1
fi
