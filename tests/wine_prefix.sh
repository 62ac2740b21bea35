#!/usr/bin/env bash
# Makes a fresh Wine prefix for one test run, so that runs repeat and ~/.wine is never touched.
# Usage: wine_prefix.sh RUNNER PREFIX     (RUNNER: the configured wine_run script)
set -euo pipefail
runner=$1
prefix=$2
if ! locale -a 2>/dev/null | grep -qix 'ja_jp.utf-\?8'; then
  echo "wine_prefix: the ja_JP.UTF-8 locale is missing; run tools/setup.sh windows" >&2
  exit 1
fi
"$runner" --server -k 2>/dev/null || true
"$runner" --server -w 2>/dev/null || true
rm -rf "$prefix"
mkdir -p "$prefix"
# One server for the whole run, started before the first program: a program that starts while
# an idle server is shutting down can fail. It ends 120 s after the last program, or at the
# fixture's clean-up (wineserver -k).
"$runner" --server -p120 </dev/null >/dev/null 2>&1
# The first start fills the prefix.
timeout -k 5 300 "$runner" cmd /c exit 0 </dev/null >/dev/null 2>&1
# Shift-JIS names in the batch files need code page 932: then "日本" comes back in Shift-JIS.
echoed=$(timeout -k 5 60 "$runner" cmd /c echo 日本 </dev/null | od -An -tx1 | tr -d ' \n')
if [ "$echoed" != 93fa967b0d0a ]; then
  echo "wine_prefix: Wine does not run in code page 932 (echo gave $echoed)" >&2
  exit 1
fi
echo "wine prefix ready at $prefix"
