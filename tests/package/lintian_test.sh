#!/usr/bin/env bash
# Lintian on the Debian package: fails on any error or warning it still shows (the package's
# own overrides, each with its reason, are applied). Usage: lintian_test.sh PACKAGE_FOLDER
set -euo pipefail
debs=("$1"/discdeal_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $1" >&2; exit 1; }
command -v lintian >/dev/null || { echo "FAIL: lintian is missing: tools/setup.sh package" >&2; exit 1; }
# Lintian warns that it runs as root on stderr; only its tags count.
tags=$(lintian --info --pedantic "${debs[@]}" 2>/dev/null) || true
echo "$tags"
if grep -q '^[EW]: ' <<<"$tags"; then
  echo "FAIL: lintian reports errors or warnings" >&2
  exit 1
fi
