#!/usr/bin/env bash
# kill -9 rounds: each step of the chain is killed at the n-th call of a chosen system call
# (strace's fault injection), for ROUNDS values of n spread over the calls the step makes, on the
# plain file system of the scratch folder, on a tmpfs and on bindfs (whose moves are a link and
# an unlink). After each kill the chain's own way back runs, and the round counts as exact when:
#   dirscan, weigher, deal, movegen: every file the step replaces is its old bytes or the whole
#     new file (b.bat may also be gone: movegen removes it before the new pair goes in);
#   runbat b.bat: "runbat b2.bat" brings back the folder exactly, and after the same kill once
#     more "runbat b.bat" run again finishes the move exactly;
#   runbat b2.bat: "runbat b2.bat" run again brings back the folder exactly.
# For runbat the report also counts the rounds the undo alone brought back ("undone") and those
# the move run again finished ("finished").
# Needs root (mounts), strace and bindfs. Usage: bench/kill_rounds.sh BIN_FOLDER [ENTRIES] [ROUNDS];
# KILL_ROUNDS_FS="plain tmpfs bindfs" chooses the file systems.
set -euo pipefail
bin=$(cd "$1" && pwd)
entries=${2:-2000}
rounds=${3:-40}
work=$(mktemp -d)
cleanup() {
  umount -l "$work/tmpfs" 2>/dev/null || :
  umount -l "$work/bindfs" 2>/dev/null || :
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/plain" "$work/tmpfs" "$work/bindfs" "$work/bindfs-source"
mount -t tmpfs -o size=512m tmpfs "$work/tmpfs"
bindfs "$work/bindfs-source" "$work/bindfs"

# A picture of the folder's entries (names, kinds, sizes and bytes), the chain's files left out,
# in an order of its own: a folder's reading order may change as entries leave and come back.
picture() {
  (cd "$1" && find . -mindepth 1 \( -path ./.discdeal -o -name b.bat -o -name b2.bat -o \
    -name c1.txt -o -name c2.txt -o -name filelist.txt -o -name sizelist.txt \) -prune -o \
    -printf '%P %y %s\n' | LC_ALL=C sort && find . -path ./.discdeal -prune -o -type f \
    ! -name '*.txt' ! -name '*.bat' -exec md5sum {} + | LC_ALL=C sort) | md5sum
}

# The folder with its entries (files of their own bytes, a few folders) and the whole chain's
# files for them: 7 discs' worth.
fresh() {
  local f=$1
  find "$f" -mindepth 1 -delete
  (cd "$f" && for i in $(seq 1 "$entries"); do
    if [ $((i % 100)) = 0 ]; then mkdir "folder $i" && echo "$i" >"folder $i/inner"; else
      printf 'entry %s' "$i" >"entry $i with a longer name to make the lists larger"
    fi
  done)
  (cd "$f" && "$bin/all.sh" --fs bytes -s $((entries * 2048 / 7 + 4096)) -t 0 >/dev/null 2>&1)
}

killed_at() {  # CALL N PROGRAM ARGS...: the program killed at the N-th CALL; its status
  local call=$1 n=$2
  shift 2
  # A second command in the subshell keeps the shell's own "Killed" line in it.
  (strace -f -o /dev/null -e trace="$call" -e inject="$call:signal=KILL:when=$n" "$@" \
    >/dev/null 2>&1; exit $?) 2>/dev/null && return 0 || return 1
}

calls_of() {  # CALL PROGRAM ARGS...: how many times a whole run makes CALL
  local call=$1
  shift
  strace -f -c -e trace="$call" -o "$work/count" "$@" >/dev/null 2>&1 || :
  awk -v c="$call" '$NF == c { print $4 }' "$work/count" | head -n 1
}

# The n of each round: ROUNDS values from 1 to the count, evenly spread.
points() { awk -v total="$1" -v r="$rounds" 'BEGIN { if (total < 1) total = 1;
  for (i = 1; i <= r; i++) { n = int(1 + (total - 1) * (i - 1) / (r > 1 ? r - 1 : 1));
  if (n != last) print n; last = n } }'; }

report() { printf '%-7s %-14s %-10s %6s %6s %6s %8s\n' "$@"; }

writer_rounds() {  # FOLDER FS PROGRAM CALL OUTPUTS...: rounds for a list writer
  local f=$1 fs=$2 program=$3 call=$4
  shift 4
  local args=()
  case $program in
    weigher) args=(-fs bytes) ;;
    deal) args=(-s $((entries * 2048 / 7 + 4096)) -t 0) ;;
  esac
  local out whole_dir=$work/whole
  rm -rf "$whole_dir" && mkdir -p "$whole_dir"
  for out in "$@"; do cp "$f/$out" "$whole_dir/$out"; done
  local total done=0 exact=0 n
  total=$(cd "$f" && calls_of "$call" "$bin/$program" "${args[@]}")
  for n in $(points "${total:-1}"); do
    for out in "$@"; do printf 'old\r\n' >"$f/$out"; done
    (cd "$f" && killed_at "$call" "$n" "$bin/$program" "${args[@]}") || :
    local good=1
    for out in "$@"; do
      if [ ! -e "$f/$out" ] && [ "$out" = b.bat ]; then continue; fi
      if ! cmp -s "$f/$out" "$whole_dir/$out" && [ "$(cat "$f/$out" 2>/dev/null)" != $'old\r' ]; then
        good=0
      fi
    done
    done=$((done + 1))
    exact=$((exact + good))
  done
  for out in "$@"; do cp "$whole_dir/$out" "$f/$out"; done
  report "$fs" "$program" "$call" "$done" "$exact" - -
}

runbat_rounds() {  # FOLDER FS SCRIPT CALL: rounds for runbat
  local f=$1 fs=$2 script=$3 call=$4
  local before moved total n done=0 exact=0 undone=0 finished=0
  fresh "$f"
  before=$(picture "$f")
  (cd "$f" && "$bin/runbat" b.bat >/dev/null) || :
  moved=$(picture "$f")
  if [ "$script" = b.bat ]; then
    (cd "$f" && "$bin/runbat" b2.bat >/dev/null)
  fi
  total=$(cd "$f" && calls_of "$call" "$bin/runbat" "$script")
  (cd "$f" && "$bin/runbat" b2.bat >/dev/null 2>&1) || :
  for n in $(points "${total:-1}"); do
    [ "$script" = b.bat ] || (cd "$f" && "$bin/runbat" b.bat >/dev/null 2>&1) || :
    (cd "$f" && killed_at "$call" "$n" "$bin/runbat" "$script") || :
    local back=1 on=1
    (cd "$f" && "$bin/runbat" b2.bat >/dev/null 2>&1) || back=0
    [ "$(picture "$f")" = "$before" ] || back=0
    if [ "$script" = b.bat ]; then
      # The same kill again, the move run again this time (a copy would lose the two names
      # of one file on a file system that shows them as two files).
      (cd "$f" && killed_at "$call" "$n" "$bin/runbat" b.bat) || :
      (cd "$f" && "$bin/runbat" b.bat >/dev/null 2>&1) || on=0
      [ "$(picture "$f")" = "$moved" ] || on=0
      (cd "$f" && "$bin/runbat" b2.bat >/dev/null 2>&1) || :
      finished=$((finished + on))
    fi
    # A round that cannot be taken back leaves the folder for the next: start it afresh.
    [ "$(picture "$f")" = "$before" ] || fresh "$f"
    done=$((done + 1))
    undone=$((undone + back))
    exact=$((exact + (back && on)))
  done
  [ "$script" = b.bat ] || finished=-
  report "$fs" "runbat $script" "$call" "$done" "$exact" "$undone" "$finished"
}

report "fs" "step" "call" "rounds" "exact" "undone" "finished"
for fs in ${KILL_ROUNDS_FS:-plain tmpfs bindfs}; do
  f=$work/$fs
  fresh "$f"
  writer_rounds "$f" "$fs" dirscan write filelist.txt
  writer_rounds "$f" "$fs" weigher write sizelist.txt
  writer_rounds "$f" "$fs" deal write c1.txt c2.txt
  writer_rounds "$f" "$fs" movegen write b.bat b2.bat
  writer_rounds "$f" "$fs" movegen rename b.bat b2.bat
  if [ "$fs" = bindfs ]; then
    for call in link unlink; do
      runbat_rounds "$f" "$fs" b.bat "$call"
      runbat_rounds "$f" "$fs" b2.bat "$call"
    done
  else
    runbat_rounds "$f" "$fs" b.bat renameat2
    runbat_rounds "$f" "$fs" b2.bat renameat2
  fi
done
