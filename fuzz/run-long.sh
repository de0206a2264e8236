#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The fuzzers' long run: the same as the short run, for half an hour per harness by default
# (FUZZ_SECONDS), with its logs in build-fuzz/long/.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS=${FUZZ_SECONDS:-1800} FUZZ_LOGS=long exec fuzz/run-smoke.sh
