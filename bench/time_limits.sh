#!/usr/bin/env bash
# How closely deal keeps its time limit (-t) on long lists, for the search and the optimizing
# mode: for each case, the wall time of the whole run, the time the search reports, the time
# until the result files are begun in a run of no trial (-tc -1: the reading, which like the
# writing is outside -t), the overrun against the limit of the time from there until the
# result files are begun, and the peak memory in all and per group.
#
# Usage: bench/time_limits.sh [--bin FOLDER] [--quick]
#   --bin    folder holding deal and sizelist_gen (default: build-bench/bin)
#   --quick  leave out the lists of ten million groups
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build-bench/bin
quick=0
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin=$(cd "$2" && pwd); shift 2 ;;
    --quick) quick=1; shift ;;
    *) sed -n '/^# Usage/,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One case: FAMILY FILES SEED and deal's options; the list is made once per family and size.
cases=(
  "uniform20-50 20000 21|-t 2 -o 0"
  "uniform20-50 10000 22|-t 1 -o 0"
  "photo 10000000 23|-t 1"
  "photo 10000000 23|-t 1 -o 0"
)

# Runs deal in `work` with the list and the options; prints "wall_seconds peak_kb until_c1",
# the last the seconds from the start until c1.txt (or the temporary written in its place) is
# first opened (strace's time stamps of the program's start and of that open).
timed_run() {
  local list=$1; shift
  (cd "$work" && /usr/bin/time -f "%e %M" -o time.txt strace -f --seccomp-bpf -ttt \
    -e trace=execve,openat -o trace.txt "$bin/deal" -f "$list" -c1 c1.txt -c2 c2.txt "$@" \
    > out.txt 2>&1) || { echo "deal failed: $*" >&2; return 1; }
  local until_c1
  until_c1=$(awk '/execve\(/ && !s { s = $2 } /openat\(.*"c1\.txt(\.discdeal-tmp)?"/ && !c { c = $2 } END { printf "%.2f", c - s }' \
    "$work/trace.txt")
  echo "$(cat "$work/time.txt") $until_c1"
}

printf '%-22s %-12s %8s %8s %8s %9s %9s %8s\n' list options wall_s search_s read_s overrun peak_MB B/group
for c in "${cases[@]}"; do
  family=${c%%|*}
  options=${c#*|}
  set -- $family
  [ "$quick" = 1 ] && [ "$2" -ge 1000000 ] && continue
  list=$work/$1-$2-$3.txt
  [ -f "$list" ] || "$bin/sizelist_gen" make "$1" "$2" "$3" > "$list"
  groups=$(awk '{ sub(/\r$/, "") } $0 == "" { n++ } END { print n + 1 }' "$list")
  read -r _ _ io < <(timed_run "$list" -tc -1)
  # shellcheck disable=SC2086
  read -r wall peak until_c1 < <(timed_run "$list" $options)
  search=$(grep -a -o '[0-9.]* sec' "$work/out.txt" | tail -1 | cut -d' ' -f1)
  limit=$(echo "$options" | sed -n 's/.*-t \([0-9]*\).*/\1/p')
  overrun=$(awk -v w="$until_c1" -v io="$io" -v l="$limit" \
    'BEGIN { printf "%+.0f%%", (w - io - l) / l * 100 }')
  per_group=$(awk -v p="$peak" -v g="$groups" 'BEGIN { printf "%.0f", p * 1024 / g }')
  printf '%-22s %-12s %8s %8s %8s %9s %9d %8s\n' "$1-$2" "$options" "$wall" "$search" "$io" \
    "$overrun" $((peak / 1024)) "$per_group"
done
