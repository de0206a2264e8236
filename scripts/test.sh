#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole test suite from a fresh clone: installs what it needs, builds into build/ and runs
# every test there, then again under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/, then the fuzzers' short runs, the licence and layer checks of the sources, the
# scripts under shellcheck, and the Debian package built into build-package/ with its checks.
# Every part runs whatever the parts before it gave, and the closing line counts them all.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --test

jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# The failures a log counts: failed tests of a ctest run, failed checks, fuzzers with a finding.
counted_failures() {
  awk '/tests passed, .* tests failed out of/ { failed += $4 }
       /^check .*: FAILED$/ || /^fuzz .*: FAILED/ { failed++ }
       END { print failed + 0 }' "$1"
}

# part NAME COMMAND...: runs COMMAND with its output shown and kept in the log NAME; when it
# fails and its output counts no failure (a build that stopped, a script that ended halfway),
# the part itself is counted as failed.
part() {
  local name=$1
  shift
  local status=0
  "$@" 2>&1 | tee "$logs/$name.log" || status=$?
  if [ "$status" -ne 0 ] && [ "$(counted_failures "$logs/$name.log")" -eq 0 ]; then
    echo "check $name: FAILED" | tee -a "$logs/$name.log"
  fi
}

# check NAME COMMAND...: one line for a check script, its output under it when it fails.
check() {
  local name=$1
  shift
  if "$@" >"$logs/$name.out" 2>&1; then
    echo "check $name: ok" | tee "$logs/$name.log"
  else
    { echo "check $name: FAILED"; sed 's/^/    /' "$logs/$name.out"; } | tee "$logs/$name.log"
  fi
}

# The parts are chained with &&, since a function whose status is tested runs without set -e.
build_and_test() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELT_BUILD_TESTS=ON >/dev/null &&
    cmake --build build -j "$jobs" &&
    ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
}
part build build_and_test

sanitized_build_and_test() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQELT_SANITIZE=ON \
    -DQELT_BUILD_TESTS=ON >/dev/null &&
    cmake --build build-asan -j "$jobs" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" \
      ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
}
if [ "${QELT_SKIP_SANITIZERS:-0}" != 1 ]; then
  part sanitizers sanitized_build_and_test
fi

if [ -x fuzz/run-smoke.sh ] && [ "${QELT_SKIP_FUZZ:-0}" != 1 ]; then
  part fuzz fuzz/run-smoke.sh
fi

# Every shell script of the tree, the CI's entry and the bash completion among them.
shell_scripts() {
  find scripts bench fuzz packaging -type f \( -name '*.sh' -o -name '*.bash' \) | sort
  echo .ci/run
}
run_shellcheck() {
  local files
  mapfile -t files < <(shell_scripts)
  shellcheck "${files[@]}"
}
check "licence lines" scripts/check-licence.sh
check "layer includes" scripts/check-layers.sh
check "shell scripts (shellcheck)" run_shellcheck
if [ "${QELT_SKIP_PACKAGE:-0}" != 1 ]; then
  part package env QELT_JOBS="$jobs" scripts/check-package.sh build-package
  # A check script that stopped halfway has not passed what it did not reach.
  grep -q -e '^package: ' -e '^check package: FAILED$' "$logs/package.log" ||
    echo "check package checks ran to their end: FAILED" | tee -a "$logs/package.log"
fi

# One closing line for the whole run: every test of both builds, every fuzzer's short run, every
# check of the sources and the package, and every part that stopped before it could count; a
# failure among them fails the run.
awk '/tests passed, .* tests failed out of/ { failed += $4; total += $NF }
     /^fuzz .*no finding/ { fuzz++ }
     /^fuzz .*: FAILED/ { failed++; total++ }
     /^check .*: ok$/ { checks++ }
     /^check .*: FAILED$/ { failed++; total++ }
     END { printf "all: %d passed, %d failed\n", total - failed + fuzz + checks, failed
           exit failed > 0 }' "$logs"/*.log
