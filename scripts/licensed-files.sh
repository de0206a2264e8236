#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lists, one a line relative to the tree given (default: this checkout), the files that carry
# the licence line: C++ sources and headers under src, tests, bench and fuzz, and every shell,
# CMake and Python script of the tree. Build trees and the fuzzers' corpus hold no source.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
{
  find src tests bench fuzz -type f \( -name '*.h' -o -name '*.cpp' \) -not -path 'fuzz/corpus/*'
  find . -type f \( -name '*.sh' -o -name '*.bash' -o -name '*.py' -o -name '*.cmake' \
                   -o -name CMakeLists.txt \) \
    -not -path './build*' -not -path './.git/*' -not -path './fuzz/corpus/*' | sed 's|^\./||'
} 2>/dev/null | sort -u
