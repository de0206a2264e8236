#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every #include "..." of a source under src/ stays inside its own layer or points
# down the order of src/layers.txt (to a layer its row names, or one of theirs), since a lower
# layer that reaches up can no longer be built, tested or reused without the one above. Names
# each include that points elsewhere, and each source or included header that belongs to no
# layer, and fails when there is one; also when docs/architecture.md shows another table. Takes
# the tree to check (default: this checkout).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-"$here/.."}
table="$root/src/layers.txt"
[ -f "$table" ] || { echo "check-layers: no layer table at $table" >&2; exit 1; }

declare -A below=() # layer -> the layers it may include, blank-separated, itself first
layers=()
faults=0
while read -r folder _target built_on; do
  case "$folder" in '' | '#'*) continue ;; esac
  built_on=${built_on%%#*}
  allowed=" $folder "
  for base in $built_on; do
    [ "$base" = - ] && continue
    if [ -z "${below[$base]+x}" ]; then
      echo "src/layers.txt: $folder is built on $base, which is not a row above it" >&2
      faults=$((faults + 1))
      continue
    fi
    for l in ${below[$base]}; do
      case "$allowed" in *" $l "*) ;; *) allowed="$allowed$l " ;; esac
    done
  done
  below[$folder]=$allowed
  layers+=("$folder")
done <"$table"

# The layer of a path under src/: the longest folder of the table that holds it.
layer_of() {
  local best='' l
  for l in "${layers[@]}"; do
    case "$1" in "$l"/*) [ ${#l} -gt ${#best} ] && best=$l ;; esac
  done
  printf '%s' "$best"
}

total=0
while IFS= read -r file; do
  total=$((total + 1))
  rel=${file#src/}
  own=$(layer_of "$rel")
  if [ -z "$own" ]; then
    echo "$file: in no layer of src/layers.txt" >&2
    faults=$((faults + 1))
    continue
  fi
  while IFS=: read -r line target; do
    to=$(layer_of "$target")
    if [ -z "$to" ]; then
      echo "$file:$line: includes $target, which is in no layer" >&2
      faults=$((faults + 1))
    elif [[ " ${below[$own]} " != *" $to "* ]]; then
      echo "$file:$line: $own includes $target of $to, above it" >&2
      faults=$((faults + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$file" |
    sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(cd "$root" && find src -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# The architecture page shows the table as it is: from its heading row down, in a fenced block
# after the marker line.
doc="$root/docs/architecture.md"
if [ -f "$doc" ] && ! cmp -s <(sed -n '/^# folder/,$p' "$table") \
  <(awk '/^<!-- the rows of src\/layers.txt -->$/ { marked = 1; next }
         marked && /^```/ { if (inside) exit; inside = 1; next }
         inside' "$doc"); then
  echo "docs/architecture.md: its table of the layers is not that of src/layers.txt" >&2
  faults=$((faults + 1))
fi

if [ "$total" -eq 0 ]; then
  echo "check-layers: no source files found under $root/src" >&2
  exit 1
fi
if [ "$faults" -ne 0 ]; then
  echo "check-layers: $faults faults of the layer order in $total files" >&2
  exit 1
fi
echo "check-layers: all $total files include only their own layer and those below"
