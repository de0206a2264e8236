#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the pictures of the README and of the metainfo from the program itself, so that they
# show what the program does now: the main window on a saved measurement, taken from an Xvfb of
# its own with no window manager (packaging/screenshots/main-window.png, also the metainfo's
# screenshot, whose size it writes there), and the printed page of the same measurement as
# --export draws it, scaled to a fifth with a thin edge (packaging/screenshots/printed-page.png).
# Builds build/ (or the build folder given) first. Needs Xvfb, xdotool and ImageMagick
# (setup-debian.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shots=packaging/screenshots
metainfo=packaging/io.github.qeltprint.QeltPrint.metainfo.xml
cmake --build "$build" --target qeltprint >/dev/null

work=$(mktemp -d)
xvfb=''
program_pid=''
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program with an empty settings file beside it (the defaults), a home of its
# own, and a saved measurement: the example with its date and two comments.
mkdir -p "$work/bin" "$work/home" "$work/config" "$work/state"
cp "$build/qeltprint" "$build/qeltprint-window.so" "$work/bin/"
: >"$work/bin/qeltprint.ini"
# It is named relative to the home folder, where the runs start, as a user names it there.
data=speaker-a.csv
{ cat examples/qelt_data.csv; printf '%s\r\n' '2026-12-20  17:31' \
  'スピーカー A　正面 1 m' '無響室 21 ℃' ''; } >"$work/home/$data"
env_of_run=(env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/config"
  XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/state" LC_ALL=C.UTF-8)

# The printed page, as --export writes it at 300 dots per inch.
(cd "$work/home" && "${env_of_run[@]}" "$work/bin/qeltprint" --export "$work/page.png" "$data")
convert "$work/page.png" -filter Lanczos -resize 20% -bordercolor "#a0a0a0" -border 1 -strip \
  "$shots/printed-page.png"

# The window, on a display of its own (Xvfb picks a free one and names it).
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=''
for _ in $(seq 100); do
  read -r -t 0.1 display <&"$displayfd" && break
done
[ -n "$display" ] || { echo "make-pictures: Xvfb did not start" >&2; exit 1; }
(cd "$work/home" && exec "${env_of_run[@]}" DISPLAY=":$display" "$work/bin/qeltprint" "$data") \
  >"$work/run.log" 2>&1 &
program_pid=$!
window=$(DISPLAY=":$display" timeout 30 xdotool search --sync --onlyvisible --pid "$program_pid" |
  head -n 1)
[ -n "$window" ] || { echo "make-pictures: no window" >&2; cat "$work/run.log" >&2; exit 1; }
# The first paint comes after the window is mapped; the picture is taken once it has settled.
sleep 2
DISPLAY=":$display" import -window "$window" "$work/window.png"
convert "$work/window.png" -strip "$shots/main-window.png"

read -r width height < <(identify -format '%w %h\n' "$shots/main-window.png")
sed -i "s|<image type=\"source\" width=\"[0-9]*\" height=\"[0-9]*\">\(.*main-window.png\)</image>|<image type=\"source\" width=\"$width\" height=\"$height\">\1</image>|" \
  "$metainfo"
echo "$shots/main-window.png (${width}x$height), $shots/printed-page.png"
