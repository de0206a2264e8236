#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package (scripts/build-package.sh, into build-package/ or the folder given)
# and checks it as a distribution would: lintian, the metainfo, the desktop entry, the manual
# page, the Depends line, the files, their places and modes, the debugging symbols, and runs of
# the packaged program unpacked into a temporary root (not installed): version, export, window
# and print, also as a user who is not the one who unpacked it. The package is built under a
# umask of 077, which must change nothing in it, and then again under 022 to compare: two builds
# are byte for byte the same. One line a check, "check NAME: ok" or "check NAME: FAILED" with
# what went wrong under it, and a closing "package: N passed, M failed"; the status is 1 when a
# check failed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
out=${1:-build-package}
passed=0
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Open to every user, for the runs of the packaged program as another user below.
chmod 0755 "$work"

# check NAME COMMAND...: runs COMMAND with its output kept, and shows that output on a failure.
check() {
  local name=$1
  shift
  if "$@" >"$work/check.log" 2>&1; then
    echo "check $name: ok"
    passed=$((passed + 1))
  else
    echo "check $name: FAILED"
    sed 's/^/    /' "$work/check.log"
    failed=$((failed + 1))
  fi
}

if ! deb=$( (umask 077 && scripts/build-package.sh "$out") 2>"$work/build.log" | tail -n 1) ||
  [ ! -f "$deb" ]; then
  echo "check package build: FAILED"
  sed 's/^/    /' "$work/build.log"
  echo "package: $passed passed, 1 failed"
  exit 1
fi
echo "check package build: ok"
passed=$((passed + 1))
ddeb=$(ls "$out"/qeltprint-dbgsym_*.ddeb)
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
root="$work/root"
dpkg-deb -x "$deb" "$root"
dbg="$work/dbg"
dpkg-deb -x "$ddeb" "$dbg"
appid=io.github.qeltprint.QeltPrint

# Nothing above info; the root user's own warning about lintian itself is no finding.
lintian_clean() {
  lintian --fail-on error,warning "$@" 2>&1 | grep -v '^running with root privileges' | tee "$work/lintian"
  [ "${PIPESTATUS[0]}" -eq 0 ] && ! grep -q '^[EW]:' "$work/lintian"
}
check "lintian (package)" lintian_clean --pedantic "$deb"
check "lintian (debugging symbols)" lintian_clean "$ddeb"

check "appstream metainfo" appstreamcli validate --no-net \
  "$root/usr/share/metainfo/$appid.metainfo.xml"
# The metainfo's screenshot is the README's picture of the window, at its size.
screenshot_is_the_window() {
  local picture=packaging/screenshots/main-window.png size
  size=$(identify -format 'width="%w" height="%h"' "$picture") || return 1
  grep -q "<image type=\"source\" $size>https://.*/$picture</image>" \
    "$root/usr/share/metainfo/$appid.metainfo.xml" ||
    { echo "the metainfo's screenshot is not $picture ($size)"; return 1; }
}
check "metainfo screenshot: the window's picture" screenshot_is_the_window
check "desktop entry" desktop-file-validate "$root/usr/share/applications/$appid.desktop"
desktop_keeps() {
  local f="$root/usr/share/applications/$appid.desktop"
  grep -qx 'MimeType=text/csv;' "$f" && grep -qx 'Name\[ja\]=QELT 印刷' "$f" &&
    grep -qx "Icon=$appid" "$f" && grep -qx 'Exec=qeltprint %f' "$f" &&
    grep -qx 'Actions=print;' "$f" && grep -qx 'Exec=qeltprint --print %f' "$f"
}
check "desktop entry: text/csv, Japanese name, icon, print action" desktop_keeps

man_clean() {
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$root/usr/share/man/man1/qeltprint.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings"; return 1; }
  LC_ALL=C.UTF-8 man -l "$root/usr/share/man/man1/qeltprint.1.gz" | grep -q 'EXIT STATUS'
}
check "manual page" man_clean

depends_line() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for p in libqt6widgets6 libqt6printsupport6 libqt6gui6 libqt6core6 \
           fonts-ipafont-gothic qt6-translations-l10n; do
    grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || { echo "no $p"; return 1; }
  done
  # It holds only platform plugins the program never uses, and pulls Qt Network in.
  if grep -q qt6-qpa-plugins <<<"$depends"; then
    echo "qt6-qpa-plugins is not needed"
    return 1
  fi
}
check "Depends line" depends_line

files_in_place() {
  local missing=0
  for f in usr/bin/qeltprint "usr/lib/$triplet/qeltprint/qeltprint-window.so" \
           "usr/share/applications/$appid.desktop" "usr/share/metainfo/$appid.metainfo.xml" \
           "usr/share/icons/hicolor/scalable/apps/$appid.svg" usr/share/man/man1/qeltprint.1.gz \
           usr/share/bash-completion/completions/qeltprint usr/share/doc/qeltprint/copyright \
           usr/share/doc/qeltprint/changelog.gz usr/share/doc/qeltprint/README.md \
           usr/share/doc/qeltprint/examples/qelt_data.csv; do
    [ -f "$root/$f" ] || { echo "missing: /$f"; missing=1; }
  done
  for size in 16 32 48 64 128 256; do
    local png="$root/usr/share/icons/hicolor/${size}x$size/apps/$appid.png"
    file "$png" | grep -q "PNG image data, $size x $size" || { echo "not a $size px PNG: $png"; missing=1; }
  done
  grep -q 'Permission is hereby granted' "$root/usr/share/doc/qeltprint/copyright" || missing=1
  return $missing
}
check "files in their places" files_in_place

# Folders 0755, the program 0755, every other file 0644, all root's, whatever the builder's umask.
modes_set() {
  local wrong
  wrong=$(dpkg-deb -c "$1" | awk -v program="$2" '
    { mode = $1; owner = $2; name = $6 }
    owner != "root/root" || (mode ~ /^d/ && mode != "drwxr-xr-x") ||
      (mode ~ /^-/ && mode != (name == program ? "-rwxr-xr-x" : "-rw-r--r--")) { print }')
  [ -z "$wrong" ] || { echo "$wrong"; return 1; }
}
check "modes and owners (package)" modes_set "$deb" ./usr/bin/qeltprint
check "modes and owners (debugging symbols)" modes_set "$ddeb" ''

symbols_for_both() {
  for f in usr/bin/qeltprint "usr/lib/$triplet/qeltprint/qeltprint-window.so"; do
    local id
    id=$(readelf -n "$root/$f" | awk '/Build ID/ { print $3 }')
    if [ -z "$id" ] || [ ! -f "$dbg/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ]; then
      echo "no debugging symbols for /$f (build id '$id')"
      return 1
    fi
    readelf -S "$root/$f" | grep -q '\.debug_info' && { echo "/$f is not stripped"; return 1; }
  done
  return 0
}
check "debugging symbols of program and module" symbols_for_both

# The packaged program, run from its unpacked tree with a home folder of its own.
home="$work/home"
mkdir -p "$home"
run() { env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME= "$@"; }
example="$root/usr/share/doc/qeltprint/examples/qelt_data.csv"
# The first line names the version; the copyright and licence lines follow it.
check "packaged program: version" bash -c \
  "[ \"\$(\"$root/usr/bin/qeltprint\" --version | head -n 1)\" = 'QeltPrint $(dpkg-deb -f "$deb" Version)' ]"
packaged_export() {
  run "$root/usr/bin/qeltprint" --export "$work/page.pdf" "$example" &&
    pdftotext "$work/page.pdf" - | grep -q 'QELT Data Print'
}
check "packaged program: export" packaged_export
packaged_window() {
  # The window module comes from the tree's own library folder, and the settings go to the
  # user's configuration folder, nothing beside the program.
  run QT_QPA_PLATFORM=offscreen QELT_EXIT_AFTER_FIRST_PAINT=1 timeout 60 \
    "$root/usr/bin/qeltprint" "$example" &&
    [ -f "$home/.config/qeltprint/qeltprint.ini" ] && [ "$(ls "$root/usr/bin")" = qeltprint ]
}
check "packaged program: window" packaged_window
packaged_print() {
  # No print system answers here, so the print run goes as far as the printer and says so.
  local err
  err=$(run CUPS_SERVER="$work/no-cups.sock" timeout 60 "$root/usr/bin/qeltprint" --print \
    "$example" 2>&1 >/dev/null)
  local status=$?
  echo "$err"
  [ "$status" -eq 3 ] && grep -q 'the page could not be printed' <<<"$err"
}
check "packaged program: print" packaged_print

# As a user who neither built nor unpacked it, as every user of an installed package runs it.
if [ "$(id -u)" -eq 0 ]; then
  other="$work/other"
  mkdir -p "$other/home"
  chown -R nobody: "$other"
  as_other() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
      env -u DISPLAY -u WAYLAND_DISPLAY HOME="$other/home" XDG_CONFIG_HOME= "$@"
  }
  other_export() {
    as_other "$root/usr/bin/qeltprint" --export "$other/page.pdf" "$example" &&
      pdftotext "$other/page.pdf" - | grep -q 'QELT Data Print'
  }
  check "packaged program as another user: export" other_export
  other_window() {
    as_other QT_QPA_PLATFORM=offscreen QELT_EXIT_AFTER_FIRST_PAINT=1 timeout 60 \
      "$root/usr/bin/qeltprint" "$example"
  }
  check "packaged program as another user: window" other_window
else
  echo "note: the runs as another user need root; the modes above stand for them"
fi
completion_loads() {
  bash -c "source '$root/usr/share/bash-completion/completions/qeltprint' &&
           complete -p qeltprint | grep -q _qeltprint"
}
check "bash completion" completion_loads

# A second build, under the usual umask, into the same folder: the same bytes.
same_again() {
  mkdir -p "$work/first"
  cp "$deb" "$ddeb" "$work/first/"
  (umask 022 && scripts/build-package.sh "$out") >/dev/null || return 1
  cmp "$work/first/$(basename "$deb")" "$deb" && cmp "$work/first/$(basename "$ddeb")" "$ddeb"
}
check "two builds (umask 077 and 022) byte for byte the same" same_again

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
