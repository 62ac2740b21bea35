#!/usr/bin/env bash
# Installs what the build and the tests need, with apt-get, when it is missing.
# Usage: tools/setup.sh [base] [windows] [fuzz] [bench] [package] [browser]
# As root it installs; otherwise it names the packages to install and fails.
set -euo pipefail

declare -A wanted
add() { for p in "$@"; do wanted[$p]=1; done; }

for part in "${@:-base}"; do
  case "$part" in
    # bindfs and strace: the tests' file system without a no-replace rename, and their fault
    # injection; locales: an English UTF-8 locale for the tests of the English texts.
    base) add cmake g++ ninja-build libgtest-dev libgmock-dev libc-bin xorriso genisoimage bindfs strace locales ;;
    windows) add g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64 locales ;;
    fuzz) add clang libclang-rt-dev ;;
    bench) add libbenchmark-dev fpart genisoimage gaffitter time ;;
    package) add dpkg-dev lintian man-db file ;;
    browser) add chromium fonts-dejavu-core ;;
    *) echo "setup.sh: unknown part '$part'" >&2; exit 2 ;;
  esac
done

# Wine reads batch files in the code page of its locale: Shift-JIS names need ja_JP (932).
need_japanese_locale() {
  [[ " ${*:-base} " == *" windows "* ]] || return 1
  ! locale -a 2>/dev/null | grep -qix 'ja_jp.utf-\?8'
}

missing=()
for p in "${!wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null ||
    { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
fi

if ! locale -a 2>/dev/null | grep -qix 'en_us.utf-\?8'; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing locale en_US.UTF-8: sudo localedef -i en_US -f UTF-8 en_US.UTF-8" >&2
    exit 1
  fi
  localedef -i en_US -f UTF-8 en_US.UTF-8
fi

if need_japanese_locale "$@"; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing locale ja_JP.UTF-8: sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8" >&2
    exit 1
  fi
  localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
