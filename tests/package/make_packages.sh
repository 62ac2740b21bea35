#!/usr/bin/env bash
# Makes the packages the package tests check, in a fresh folder: the Debian package of the
# native build and, when a Windows build is given, its zip.
# Usage: make_packages.sh CPACK OUT NATIVE_BUILD [WINDOWS_BUILD]
set -euo pipefail
cpack=$1
out=$2
shift 2
rm -rf "$out"
mkdir -p "$out"
for build in "$@"; do
  if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log" >&2
    exit 1
  fi
done
rm -rf "$out/_CPack_Packages"
ls "$out"
