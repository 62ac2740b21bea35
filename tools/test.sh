#!/usr/bin/env bash
# Builds everything and runs every test. Installs what is missing first (see setup.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/setup.sh base windows package browser
# The Windows build (MinGW-w64) first: the native build's ctest runs it under Wine too (label
# wine), from the same end-to-end tests.
tools/build.sh build-windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
tools/build.sh build -DKO_WINDOWS_BUILD="$root/build-windows"
ctest --test-dir build -LE wine --output-on-failure --no-tests=error -j "$(nproc)"
# Under a heavily loaded machine Wine now and then fails to start a program (cmd then reports
# it as an unknown command); a Wine test that fails is run again, up to three times in all.
ctest --test-dir build -L wine --output-on-failure --no-tests=error -j "$(nproc)" --repeat until-pass:3

# The same suites again, built with AddressSanitizer and UndefinedBehaviorSanitizer. The
# sanitizers exit with statuses of their own, so that a report is never taken for a program's
# error status 1.
export ASAN_OPTIONS=${ASAN_OPTIONS:-exitcode=86:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-exitcode=87:print_stacktrace=1:halt_on_error=1}
tools/build.sh build-sanitize -DKO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g"
# Each sanitized program start is slow: the no-loss property runs fewer random folders here.
KO_NOLOSS_CASES=10 ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$(nproc)"

# The libFuzzer targets (clang): a short bounded run of each over its seed corpus.
tools/setup.sh fuzz
tools/build.sh build-fuzz -DKO_FUZZ=ON -DKO_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++
ctest --test-dir build-fuzz -L fuzz --output-on-failure --no-tests=error -j "$(nproc)"
