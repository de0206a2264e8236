#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts the licence line at the top of every file scripts/licensed-files.sh lists (after a "#!"
# line where there is one), leaving alone the files that have it already, so that it may run
# any number of times. Takes the tree to change (default: this checkout).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-"$here/.."}
added=0
while IFS= read -r f; do
  path="$root/$f"
  case "$f" in
    *.h|*.cpp) want='// SPDX-License-Identifier: MIT' ;;
    *) want='# SPDX-License-Identifier: MIT' ;;
  esac
  first=$(head -n 1 -- "$path")
  if [ "${first:0:2}" = '#!' ]; then
    [ "$(sed -n 2p -- "$path")" = "$want" ] && continue
    # sed -i replaces the file: its mode (the x bit of a script) is kept by GNU sed.
    sed -i "1a $want" -- "$path"
  else
    [ "$first" = "$want" ] && continue
    if [ -s "$path" ]; then
      sed -i "1i $want" -- "$path"
    else
      printf '%s\n' "$want" >"$path"
    fi
  fi
  added=$((added + 1))
done < <("$here/licensed-files.sh" "$root")
echo "add-spdx: licence line added to $added files"
