#!/usr/bin/env bash
# The Windows zip as a user gets it: its files, the imports of every .exe (only DLLs that every
# Windows has), and, with a Wine runner, the chain run from the unzipped folder (a path with a
# space and Japanese) by Wine's cmd on a sample folder, then b.bat and b2.bat.
# Usage: zip_test.sh PACKAGE_FOLDER OBJDUMP [WINE_RUN]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"
package_dir=$(cd "$1" && pwd)
objdump=$2
wine_run=${3:-}

zips=("$package_dir"/discdeal-*-win64.zip)
[ -f "${zips[0]}" ] && [ ${#zips[@]} -eq 1 ] || fail "not one zip in $package_dir: ${zips[*]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

unpacked="$work/ディスク 分け"
mkdir "$unpacked"
(cd "$unpacked" && cmake -E tar xf "${zips[0]}") || fail "cannot unpack ${zips[0]}"
top=("$unpacked"/*)
[ ${#top[@]} -eq 1 ] && [ -d "${top[0]}" ] || fail "the zip holds more than one top folder"
folder=${top[0]}
expected="all.bat all_cd80.bat catalog.exe cutter.exe deal.exe dirscan.exe movegen.exe readme.txt weigher.exe"
[ "$(cd "$folder" && ls | LC_ALL=C sort | xargs)" = "$expected" ] ||
  fail "the zip holds: $(cd "$folder" && ls | xargs)"

# Nothing to install: every .exe imports system DLLs only.
for exe in "$folder"/*.exe; do
  dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'a-z' 'A-Z' | sort -u |
    xargs)
  [ -n "$dlls" ] || fail "no imports read from $exe"
  for dll in $dlls; do
    case "$dll" in KERNEL32.DLL | USER32.DLL | MSVCRT.DLL) ;; *) fail "$exe imports $dll" ;; esac
  done
done

# The guide: UTF-8 with a byte-order mark, CR LF line ends, Japanese and English.
readme=$folder/readme.txt
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "readme.txt has no BOM"
iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "readme.txt is not UTF-8"
[ "$(grep -c $'\r$' "$readme")" -eq "$(wc -l <"$readme")" ] || fail "readme.txt: not all CR LF"
for word in b.bat b2.bat c2.txt all.bat 使い方 "How to use it"; do
  grep -q "$word" "$readme" || fail "readme.txt does not mention $word"
done

[ -n "$wine_run" ] || { echo "zip checked; no Wine runner given, the chain was not run"; exit 0; }

# Windows names for Wine's cmd: drive Z: is the root.
windows_path() { echo "Z:${1//\//\\}"; }
in_cmd() {
  local cwd=$1
  shift
  (cd "$cwd" && timeout -k 5 120 "$wine_run" cmd /c "$@" </dev/null)
}
sample=$work/sample
make_sample "$sample"
before=$(folder_state "$sample")
entries=$(find "$sample" -mindepth 1 -maxdepth 1 | wc -l)
for chain in "all.bat -s 500000000 -t 1" "all_cd80.bat -t 1"; do
  read -r script args <<<"$chain"
  echo "--- $chain"
  # shellcheck disable=SC2086  # the arguments split as a user types them
  in_cmd "$sample" "$(windows_path "$folder/$script")" $args >/dev/null || fail "$chain failed"
  in_cmd "$sample" b.bat >/dev/null || fail "b.bat after $chain"
  check_split "$sample" "iconv -f CP932 -t UTF-8" "$entries"
  in_cmd "$sample" b2.bat >/dev/null || fail "b2.bat after $chain"
  [ "$(folder_state "$sample")" = "$before" ] || fail "the folder is not as it was after $chain"
done
echo "zip checked and its chain run from $folder"
