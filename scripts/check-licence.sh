#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every file scripts/licensed-files.sh lists names its licence in a comment line at
# its top (after a "#!" line where there is one): "// SPDX-License-Identifier: MIT" in C++,
# "# SPDX-License-Identifier: MIT" in shell, CMake and Python. Names each file without it and
# fails when there is one. Takes the tree to check (default: this checkout).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-"$here/.."}
missing=0
total=0
while IFS= read -r f; do
  total=$((total + 1))
  case "$f" in
    *.h|*.cpp) want='// SPDX-License-Identifier: MIT' ;;
    *) want='# SPDX-License-Identifier: MIT' ;;
  esac
  first=$(head -n 1 -- "$root/$f")
  if [ "${first:0:2}" = '#!' ]; then
    line=$(sed -n 2p -- "$root/$f")
  else
    line=$first
  fi
  if [ "$line" != "$want" ]; then
    echo "no licence line: $f" >&2
    missing=$((missing + 1))
  fi
done < <("$here/licensed-files.sh" "$root")
if [ "$total" -eq 0 ]; then
  echo "check-licence: no source files found under $root" >&2
  exit 1
fi
if [ "$missing" -ne 0 ]; then
  echo "check-licence: $missing of $total files lack the licence line" >&2
  exit 1
fi
echo "check-licence: all $total files carry the licence line"
