#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages QeltPrint needs: by default those that building and running it
# need; with --test also those of the test suite (GoogleTest, the benchmarks' library, clang's
# fuzzing runtime, Xvfb with the tools the end-to-end test drives and photographs it with and a
# window manager to run it under, the PDF tools, an SVG renderer, the locales the tests switch
# to, and what builds and checks the Debian package).
# QELT_SETUP_BENCH=1 adds what the whole-process benchmarks run.
# Quick when everything is there already; uses sudo when not run as root.
set -euo pipefail

build=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev zlib1g-dev
)
run=(
  fonts-ipafont-gothic fontconfig
  qt6-translations-l10n
)
test=(
  git gdb
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth poppler-utils xdotool x11-utils x11-xserver-utils imagemagick openbox librsvg2-bin
  locales-all
  lintian appstream desktop-file-utils dpkg-dev file man-db
  shellcheck
)
bench=(hyperfine gnuplot-nox time strace valgrind xvfb xauth)

packages=("${build[@]}" "${run[@]}")
for arg in "$@"; do
  case "$arg" in
    --test) packages+=("${test[@]}") ;;
    *) echo "usage: $0 [--test]" >&2; exit 1 ;;
  esac
done
if [ "${QELT_SETUP_BENCH:-0}" = 1 ]; then
  packages+=("${bench[@]}")
fi

# A package counts as there once it is unpacked and configured: also while its triggers wait
# for another apt run that is going on (triggers-pending, triggers-awaited).
missing=()
for p in "${packages[@]}"; do
  case "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" in
    installed | triggers-pending | triggers-awaited) ;;
    *) missing+=("$p") ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Another apt run may hold the locks: wait for them (ten minutes at most) rather than fail.
# apt-get install waits for dpkg's lock itself; the lists' lock of an update is tried again.
lock_wait=(-o DPkg::Lock::Timeout=600)
update_lists() {
  local log
  log=$(mktemp)
  for _ in $(seq 60); do
    if "${sudo[@]}" apt-get "${lock_wait[@]}" update -qq 2>"$log"; then
      rm -f "$log"
      return 0
    fi
    grep -q 'Could not get lock' "$log" || break
    sleep 10
  done
  cat "$log" >&2
  rm -f "$log"
  return 1
}
update_lists
"${sudo[@]}" apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
