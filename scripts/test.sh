#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole test suite from a fresh clone: installs what it needs, builds into build/ and runs
# every test there, then again under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/, then the fuzzers' short runs, the licence check of the sources, and the Debian
# package built into build-package/ with its checks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --test

jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELT_BUILD_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600 | tee "$logs/ctest.log"

if [ "${QELT_SKIP_SANITIZERS:-0}" != 1 ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQELT_SANITIZE=ON \
    -DQELT_BUILD_TESTS=ON >/dev/null
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900 | tee "$logs/ctest-asan.log"
fi

if [ -x fuzz/run-smoke.sh ] && [ "${QELT_SKIP_FUZZ:-0}" != 1 ]; then
  fuzz/run-smoke.sh | tee "$logs/fuzz.log"
fi

# These run to their end and count their failures, which fail the run below.
if scripts/check-licence.sh >"$logs/licence.out" 2>&1; then
  echo "check licence lines: ok" | tee "$logs/licence.log"
else
  { echo "check licence lines: FAILED"; sed 's/^/    /' "$logs/licence.out"; } | tee "$logs/licence.log"
fi
if [ "${QELT_SKIP_PACKAGE:-0}" != 1 ]; then
  QELT_JOBS="$jobs" scripts/check-package.sh build-package | tee "$logs/package.log" || true
  # A check script that stopped halfway has not passed what it did not reach.
  grep -q '^package: ' "$logs/package.log" ||
    echo "check package checks ran to their end: FAILED" | tee -a "$logs/package.log"
fi

# One closing line for the whole run: every test of both builds, every fuzzer's short run and
# every check of the licence lines and the package; a failure among them fails the run.
awk '/tests passed, .* tests failed out of/ { failed += $4; total += $NF }
     /^fuzz .*no finding/ { fuzz++ }
     /^check .*: ok$/ { checks++ }
     /^check .*: FAILED$/ { failed++; total++ }
     END { printf "all: %d passed, %d failed\n", total - failed + fuzz + checks, failed
           exit failed > 0 }' "$logs"/*.log
