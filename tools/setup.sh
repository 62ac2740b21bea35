#!/usr/bin/env bash
# Installs what the build and the tests need, with apt-get, when it is missing.
# Usage: tools/setup.sh [base] [windows] [fuzz] [bench]
# As root it installs; otherwise it names the packages to install and fails.
set -euo pipefail

declare -A wanted
add() { for p in "$@"; do wanted[$p]=1; done; }

for part in "${@:-base}"; do
  case "$part" in
    base) add cmake g++ ninja-build libgtest-dev libgmock-dev libc-bin ;;
    windows) add g++-mingw-w64-x86-64 wine wine64 locales ;;
    fuzz) add clang libclang-rt-dev ;;
    bench) add libbenchmark-dev fpart genisoimage gaffitter time ;;
    *) echo "setup.sh: unknown part '$part'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${!wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null ||
  { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
