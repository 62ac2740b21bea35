#!/usr/bin/env bash
# Installs the Debian package on this machine with dpkg, runs the chain from the PATH on a
# sample folder (all.sh and all_cd80.sh, each with a move and an undo by runbat), checks that
# man finds a page for every command, and purges the package again, also when a check fails.
# Needs root; skipped (status 77) otherwise. Usage: deb_test.sh PACKAGE_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"
package_dir=$(cd "$1" && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing the package with dpkg needs root"
  exit 77
fi
debs=("$package_dir"/discdeal_*.deb)
[ -f "${debs[0]}" ] && [ ${#debs[@]} -eq 1 ] || fail "not one package in $package_dir: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    with_dpkg dpkg --purge discdeal || echo "could not purge discdeal" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# One install at a time on this machine: another run of this test (from any build folder)
# waits here instead of purging the package under this one.
exec 9>/tmp/discdeal-deb-test.lock
flock -w 200 9 || fail "another run of the package test held the lock for 200 seconds"

# dpkg takes its own lock; apt may hold it for a moment (tools/setup.sh of another run).
with_dpkg() {
  local try
  for try in $(seq 1 30); do
    if "$@" >"$work/dpkg.log" 2>&1; then return 0; fi
    grep -q lock "$work/dpkg.log" || break
    sleep 2
  done
  cat "$work/dpkg.log" >&2
  return 1
}

# A leftover install (of an earlier run that was killed) goes first, so that nothing checked
# below comes from it.
if dpkg-query -W discdeal >/dev/null 2>&1; then
  echo "purging an earlier install of discdeal first"
  with_dpkg dpkg --purge discdeal
fi
installed=1
with_dpkg dpkg -i "$deb"
[ "$(dpkg-query -W -f='${Status} ${Version}' discdeal)" = "install ok installed $version" ] ||
  fail "discdeal $version is not installed"

# Every command of the package from the PATH, as a user has it: the build's programs or an
# older copy elsewhere must not stand in.
user_path=/usr/bin:/bin
mapfile -t commands < <(dpkg-deb -c "$deb" | awk '{ print $NF }' | sed -n 's|^\./usr/bin/\(.\)|\1|p')
[ ${#commands[@]} -ge 7 ] || fail "only ${#commands[@]} commands in the package"
for c in "${commands[@]}"; do
  [ "$(PATH=$user_path command -v "$c")" = "/usr/bin/$c" ] || fail "$c is not /usr/bin/$c on the PATH"
done

# The chain on a sample folder, for DVD-sized discs and for CDs; each split undone again.
sample=$work/sample
make_sample "$sample" sjis
before=$(folder_state "$sample")
entries=$(find "$sample" -mindepth 1 -maxdepth 1 | wc -l)
for chain in "all.sh -s 500000000 -t 1" "all_cd80.sh -t 1"; do
  echo "--- $chain"
  (cd "$sample" && PATH=$user_path && $chain >/dev/null) || fail "$chain failed"
  (cd "$sample" && PATH=$user_path && runbat b.bat) || fail "runbat b.bat after $chain"
  check_split "$sample" cat "$entries"
  (cd "$sample" && PATH=$user_path && runbat b2.bat) || fail "runbat b2.bat after $chain"
  [ "$(folder_state "$sample")" = "$before" ] || fail "the folder is not as it was after $chain"
done

# A page for every command. Some images keep dpkg from installing /usr/share/man
# (path-exclude in /etc/dpkg/dpkg.cfg.d/); there the pages are checked in the package itself,
# and the test says so.
man_root=/usr/share/man
man_options=()
mapfile -t pages < <(dpkg-deb -c "$deb" | awk '{ print $NF }' | sed -n 's|^\./usr/share/man/||p' |
  grep '\.gz$')
if [ ! -e "$man_root/${pages[0]}" ]; then
  excluded=$(grep -hs '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d/* ||
    true)
  [ -n "$excluded" ] || fail "dpkg did not install $man_root/${pages[0]}"
  echo "dpkg on this machine does not install manual pages ($excluded):"
  echo "checking the pages as unpacked from the package instead"
  dpkg-deb -x "$deb" "$work/root"
  man_root=$work/root/usr/share/man
  man_options=(-M "$man_root")
fi
for c in "${commands[@]}"; do
  found=$(man "${man_options[@]}" -w 1 "$c") || fail "man finds no page for $c"
  [ "$found" = "$man_root/man1/$c.1.gz" ] || fail "man finds $found for $c"
done
[ -f /usr/share/doc/discdeal/copyright ] || fail "no copyright file"
echo "discdeal $version: ${#commands[@]} commands, chain, moves, undo and pages checked"
