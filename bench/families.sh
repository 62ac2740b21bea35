#!/usr/bin/env bash
# Whole families of seeded size lists, each packer's result summed up per family: how many of
# the lists it packed onto the fewest discs known (the optimum where the family is built to
# know it, else deal's best lower bound), the discs it needed above that in all and at worst,
# its wall time and its peak memory. deal's packings are checked against their lists first;
# the peers' disc counts are taken from their own output.
#
# Usage: bench/families.sh [--opt "OPTION TEXT"] [--only FAMILY] [--seeds N] [--timeout SECONDS]
#                          [--no-peers] [--detail FILE] [--bin FOLDER] [--lp-work N]
#   --opt       also run deal with these extra arguments (e.g. its optimizing option)
#   --only      only one family (uniform20-100 uniform20-50 uniform35-100 triplets cutdiscs
#               groups seasons video10k video100k)
#   --seeds     lists per size and capacity in the families of the literature (default 1)
#   --timeout   bound of every run (default 30); a run that reaches it counts as failed
#   --memory    bound of every run's address space in MB (default 8192)
#   --no-peers  deal only
#   --detail    also write one line per list and packer to FILE
#   --bin       folder holding deal and sizelist_gen (default: build-bench/bin)
#   --lp-work   work of the linear relaxation in the reference bound (default 400000000000,
#               up to about two minutes a list; 4000000000 is about a second)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build-bench/bin
opt=
only=
seeds=1
limit=30
lp_work=400000000000
memory_mb=8192
peers=1
detail=
while [ $# -gt 0 ]; do
  case "$1" in
    --opt) opt=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    --memory) memory_mb=$2; shift 2 ;;
    --no-peers) peers=0; shift ;;
    --detail) detail=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    --lp-work) lp_work=$2; shift 2 ;;
    *) sed -n '/^# Usage/,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
[[ "$seeds" =~ ^[1-9][0-9]*$ ]] || { echo "families: --seeds takes a count" >&2; exit 2; }
bin=$(cd "$bin" 2>/dev/null && pwd) || { echo "families: no folder $bin" >&2; exit 1; }
tools=(/usr/bin/time timeout)
[ "$peers" = 1 ] && tools+=(fpart dirsplit gaffitter)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "families: $tool missing (tools/setup.sh bench)" >&2; exit 1; }
done
for program in deal sizelist_gen; do
  [ -x "$bin/$program" ] || { echo "families: $bin/$program missing (tools/bench.sh builds it)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/common.sh
source "$root/bench/common.sh"

dvd=4706054144
# The lists of a family, one "generator-family files capacity seed" line each.
instances() {
  local family=$1 files capacity seed
  case "$family" in
    uniform*)
      for seed in $(seq "$seeds"); do for capacity in 100 1000 10000 100000 $dvd; do
        for files in 50 100 200 500 1000; do echo "$family $files $capacity $seed"; done
      done; done ;;
    triplets)
      for seed in $(seq "$seeds"); do for capacity in 1000 100000 $dvd; do
        for files in 60 120 249 501 1002; do echo "triplets $files $capacity $seed"; done
      done; done ;;
    cutdiscs)
      for seed in $(seq "$seeds"); do for capacity in 1000 100000 $dvd; do
        for files in 50 100 200 500 1000; do echo "cutdiscs $files $capacity $seed"; done
      done; done ;;
    groups) for seed in 1 2; do for files in 1000 10000; do echo "groups $files $dvd $seed"; done; done ;;
    seasons) for seed in 1 2; do for files in 200 2000; do echo "seasons $files $dvd $seed"; done; done ;;
    video10k) echo "video 10000 $dvd 1" ;;
    video100k) echo "video 100000 $dvd 1" ;;
  esac
}
families=(uniform20-100 uniform20-50 uniform35-100 triplets cutdiscs groups seasons video10k video100k)

results=$work/results  # family packer over wall peak ok, one line per list and packer

# One packer on the current list: appends its line to $results (over is "-" on a failure).
record() {  # packer discs
  local over=-
  if [ "$status" = 0 ] && [[ "$2" =~ ^[0-9]+$ ]]; then over=$(( $2 - reference )); fi
  echo "$family	$1	$over	$wall	$peak_mb	$2" >>"$results"
  if [ -n "$detail" ]; then
    echo "$family	$list	reference=$reference	$1	discs=$2	wall=$wall	peak_mb=$peak_mb" >>"$detail"
  fi
}

deal_run() {  # label, deal arguments...
  local label=$1; shift
  local folder=$work/deal discs
  rm -rf "$folder"; mkdir -p "$folder"
  cp "$work/sizelist.txt" "$folder/"
  measure "$folder" "$bin/deal" -s "$capacity" "$@"
  if [ "$status" = 137 ]; then
    discs=timeout
  elif [ "$status" != 0 ]; then
    discs=failed
  elif ! discs=$("$bin/sizelist_gen" check "$folder/sizelist.txt" "$folder/c1.txt" "$capacity" 2>/dev/null); then
    discs=invalid; status=1
  fi
  record "$label" "$discs"
}

peer_run() {  # label, how to count the discs from out.txt, command...
  local label=$1 counter=$2; shift 2
  local folder=$work/peer discs=failed
  rm -rf "$folder"; mkdir -p "$folder"
  measure "$folder" "$@"
  [ "$status" = 137 ] && discs=timeout
  [ "$status" = 0 ] && discs=$("$counter" "$folder/out.txt")
  record "$label" "$discs"
}

summary() {  # family, what the reference is
  echo
  echo "### $1: $(cut -f1 "$results" | grep -cx "$1" | awk -v p="$packers" '{ print $1 / p }') lists, against $2"
  echo
  echo "| packer                  | lists at it | discs over, all | worst | mean s | max s | peak MB | failed or timed out |"
  echo "|-------------------------|-------------|-----------------|-------|--------|-------|---------|---------------------|"
  awk -F'\t' -v family="$1" '
    $1 == family {
      p = $2
      if (!(p in n)) order[++count] = p
      n[p]++
      if ($3 == "-") { failed[p]++ } else {
        over[p] += $3; if ($3 == 0) at[p]++
        if (!(p in worst) || $3 > worst[p]) worst[p] = $3
        wall[p] += $4; if ($4 > maxwall[p]) maxwall[p] = $4
        if ($5 > peak[p]) peak[p] = $5
      }
    }
    END {
      for (i = 1; i <= count; i++) {
        p = order[i]; done = n[p] - failed[p]
        printf "| %-23s | %11s | %15s | %5s | %6s | %5s | %7s | %19d |\n", p,
          sprintf("%d/%d", at[p], n[p]), done ? sprintf("+%d", over[p]) : "-",
          done ? sprintf("+%d", worst[p]) : "-", done ? sprintf("%.2f", wall[p] / done) : "-",
          done ? sprintf("%.2f", maxwall[p]) : "-", done ? sprintf("%.1f", peak[p]) : "-", failed[p]
      }
    }' "$results"
}

packers=1
[ -n "$opt" ] && packers=$((packers + 1))
[ "$peers" = 1 ] && packers=$((packers + 4))
[ -n "$detail" ] && : >"$detail"
echo "deal and its peers over whole families; each run bounded to $limit s and $memory_mb MB"
echo "commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown), $(nproc) cores${opt:+, extra deal option: $opt}"
for family in "${families[@]}"; do
  [ -n "$only" ] && [ "$family" != "$only" ] && continue
  known=0
  while read -r generator files capacity seed; do
    list="$generator $files $capacity $seed"
    "$bin/sizelist_gen" make "$generator" "$files" "$seed" "$capacity" >"$work/sizelist.txt"
    "$bin/sizelist_gen" items "$work/sizelist.txt" >"$work/items.txt"
    optimum=$("$bin/sizelist_gen" optimum "$generator" "$files" "$seed" "$capacity")
    bounds=$("$bin/sizelist_gen" bounds "$work/sizelist.txt" "$capacity" "$lp_work")
    reference=$(sed 's/.* lp=\([0-9]*\).*/\1/' <<<"$bounds")
    if [ "$optimum" != 0 ]; then reference=$optimum; known=1; fi
    deal_run "deal"
    # shellcheck disable=SC2086  # the option text is split into its words on purpose
    [ -n "$opt" ] && deal_run "deal $opt" $opt
    if [ "$peers" = 1 ]; then
      peer_run "fpart" fpart_discs fpart -a -s "$capacity" -i "$work/items.txt" -o -
      # dirsplit keeps 420,000 bytes of each medium for the ISO headers: give them back.
      peer_run "dirsplit" dirsplit_discs dirsplit -s "$((capacity + 420000))" -T "$work/items.txt"
      peer_run "gaffitter" gaffitter_discs sh -c 'exec gaffitter - --di --di-b --hi -t "$1" <"$2"' \
        gaffitter "$capacity" "$work/items.txt"
      peer_run "gaffitter --ap" gaffitter_discs sh -c 'exec gaffitter - --di --di-b --hi --ap -t "$1" <"$2"' \
        gaffitter "$capacity" "$work/items.txt"
    fi
  done < <(instances "$family")
  if [ "$known" = 1 ]; then summary "$family" "the optimum each list is built with"
  else summary "$family" "the best lower bound (deal's, with the linear relaxation)"; fi
done
