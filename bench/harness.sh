#!/usr/bin/env bash
# Whole-run comparison of deal with the packers people use instead, on seeded size lists.
# For each family and size it prints the lower bounds of the list (deal's own) and, for each
# packer, the discs it needed above the best bound, wall time and peak memory. deal's discs are
# counted from c1.txt after checking that file against the list, so a wrong packing shows as
# invalid, not as a figure. bench/families.sh sums up whole families of such lists instead.
#
# Usage: bench/harness.sh [--full] [--timeout SECONDS] [--capacity BYTES] [--only FAMILY]
#                         [--bin FOLDER]
#   --full      also the large sizes (100,000 and 1,000,000 files)
#   --timeout   bound of every run (default 60); a run that reaches it shows as "timeout"
#   --memory    bound of every run's address space in MB (default 8192); reaching it fails
#   --capacity  disc size in bytes (default 4706054144, a single-layer DVD)
#   --only      only the cases of one family
#   --bin       folder holding deal and sizelist_gen (default: build-bench/bin)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build-bench/bin
full=0
limit=60
memory_mb=8192
capacity=4706054144
only=
while [ $# -gt 0 ]; do
  case "$1" in
    --full) full=1; shift ;;
    --timeout) limit=$2; shift 2 ;;
    --memory) memory_mb=$2; shift 2 ;;
    --capacity) capacity=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    *) sed -n '/^# Usage/,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
bin=$(cd "$bin" 2>/dev/null && pwd) || { echo "harness: no folder $bin" >&2; exit 1; }
for tool in fpart dirsplit gaffitter /usr/bin/time timeout; do
  command -v "$tool" >/dev/null || { echo "harness: $tool missing (tools/setup.sh bench)" >&2; exit 1; }
done
for program in deal sizelist_gen; do
  [ -x "$bin/$program" ] || { echo "harness: $bin/$program missing (tools/bench.sh builds it)" >&2; exit 1; }
done

# family and file count of each case; the description's folder of 1,500 videos among them.
cases=("photo 10000" "music 10000" "video 300" "video 1500" "home 10000" "groups 10000")
if [ "$full" = 1 ]; then
  cases+=("photo 100000" "photo 1000000" "music 100000" "music 1000000" "video 15000"
          "home 100000" "home 1000000" "groups 100000" "groups 1000000")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/common.sh
source "$root/bench/common.sh"

row() {  # program discs wall peak note
  local over=""
  if [[ "$2" =~ ^[0-9]+$ ]]; then over=$(( $2 - best )); over="+$over"; fi
  printf '| %-22s | %7s | %6s | %8s | %9s | %s\n' "$1" "$2" "$over" "$3" "$4" "$5"
}

deal_row() {  # label, deal arguments...
  local label=$1; shift
  local folder=$work/deal
  rm -rf "$folder"; mkdir -p "$folder"
  cp "$work/sizelist.txt" "$folder/"
  measure "$folder" "$bin/deal" -s "$capacity" "$@"
  local discs note=""
  if [ "$status" = 137 ]; then
    discs=timeout; peak_mb=-; note="killed after ${limit} s"
  elif [ "$status" != 0 ]; then
    discs=failed; note="exit $status: $(head -c 200 "$folder/err.txt" | tr '\n' ' ')"
  elif ! discs=$("$bin/sizelist_gen" check "$folder/sizelist.txt" "$folder/c1.txt" "$capacity" 2>"$work/check.txt"); then
    discs=invalid; note=$(cat "$work/check.txt")
  else
    note="search $(grep -a ' sec$' "$folder/out.txt" | tail -1)"
  fi
  row "$label" "$discs" "$wall" "$peak_mb" "$note"
}

# The peers read one "size name" line per group: a group stands for one folder.
peer_row() {  # label, how to count the discs from out.txt, command...
  local label=$1 counter=$2; shift 2
  local folder=$work/peer
  rm -rf "$folder"; mkdir -p "$folder"
  measure "$folder" "$@"
  local discs note=""
  if [ "$status" = 137 ]; then
    discs=timeout; peak_mb=-; note="killed after ${limit} s"
  elif [ "$status" != 0 ]; then
    discs=failed; note="exit $status: $(head -c 200 "$folder/err.txt" | tr '\n' ' ')"
  else
    discs=$("$counter" "$folder/out.txt")
  fi
  row "$label" "$discs" "$wall" "$peak_mb" "$note"
}

echo "deal against its peers; capacity $capacity bytes; each run bounded to $limit s and $memory_mb MB"
echo "commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown), $(nproc) cores"
for c in "${cases[@]}"; do
  read -r family files <<<"$c"
  [ -n "$only" ] && [ "$family" != "$only" ] && continue
  "$bin/sizelist_gen" make "$family" "$files" 1 "$capacity" >"$work/sizelist.txt"
  "$bin/sizelist_gen" items "$work/sizelist.txt" >"$work/items.txt"
  bounds=$("$bin/sizelist_gen" bounds "$work/sizelist.txt" "$capacity")
  l1=$(sed 's/.* l1=\([0-9]*\).*/\1/' <<<"$bounds")
  l2=$(sed 's/.* l2=\([0-9]*\) .*/\1/' <<<"$bounds")
  best=$(sed 's/.* best=\([0-9]*\).*/\1/' <<<"$bounds")
  groups=$(sed 's/^groups=\([0-9]*\).*/\1/' <<<"$bounds")
  total=$(sed 's/.* total=\([0-9]*\).*/\1/' <<<"$bounds")
  echo
  echo "### $family, $files files in $groups groups, $(awk -v t="$total" 'BEGIN { printf "%.1f GB", t / 1e9 }'): lower bounds ceil(total/capacity) $l1, L2 $l2, best $best"
  echo
  printf '| %-22s | %7s | %6s | %8s | %9s | %s\n' packer discs "vs best" "wall s" "peak MB" note
  echo "|------------------------|---------|--------|----------|-----------|-----"
  deal_row "deal" 
  deal_row "deal -t 0" -t 0
  peer_row "fpart" fpart_discs fpart -a -s "$capacity" -i "$work/items.txt" -o -
  # dirsplit keeps 420,000 bytes of each medium for the ISO headers: give them back.
  peer_row "dirsplit" dirsplit_discs dirsplit -s "$((capacity + 420000))" -T "$work/items.txt"
  peer_row "gaffitter" gaffitter_discs sh -c 'exec gaffitter - --di --di-b --hi -t "$1" <"$2"' \
    gaffitter "$capacity" "$work/items.txt"
  peer_row "gaffitter --ap" gaffitter_discs sh -c 'exec gaffitter - --di --di-b --hi --ap -t "$1" <"$2"' \
    gaffitter "$capacity" "$work/items.txt"
done
