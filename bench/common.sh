# Shared by the whole-run harnesses (sourced, not run): one bounded, measured run, and how to
# count the discs in each peer's output. Needs $work (a scratch folder), $limit (seconds) and
# $memory_mb.

# Runs "$@" in folder $1 under the time and memory bounds; sets wall, peak_mb and status.
measure() {
  local folder=$1; shift
  local figures=$work/figures
  local code=0
  # The caches of deal grow with the disc count: keep a large list from taking the machine.
  (cd "$folder" && ulimit -v $((memory_mb * 1024)) && /usr/bin/time -f '%e %M' -o "$figures" timeout -s KILL "$limit" "$@" \
     >"$folder/out.txt" 2>"$folder/err.txt") || code=$?
  # After a kill, time writes a line of its own before the figures.
  read -r wall peak_kb < <(tail -n 1 "$figures") || true
  peak_mb=$(awk -v k="${peak_kb:-0}" 'BEGIN { printf "%.1f", k / 1024 }')
  status=$code
}

fpart_discs() { awk -F'\t' '{ seen[$1] = 1 } END { print length(seen) }' "$1"; }
dirsplit_discs() { sed -n 's/^Calculated, using \([0-9]*\) volumes\./\1/p' "$1"; }
gaffitter_discs() { grep -c '^\[' "$1"; }
