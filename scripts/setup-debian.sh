#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages QeltPrint needs: by default those that building and running it
# need; with --test also those of the test suite (GoogleTest, the benchmarks' library, clang's
# fuzzing runtime, Xvfb with the tools the end-to-end test drives and photographs it with and a
# window manager to run it under, the PDF tools and the locales the tests switch to, and what
# builds and checks the Debian package).
# QELT_SETUP_BENCH=1 adds what the whole-process benchmarks run.
# Quick when everything is there already; uses sudo when not run as root.
set -euo pipefail

build=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev zlib1g-dev
)
run=(
  libqt6svg6 qt6-qpa-plugins
  fonts-ipafont-gothic fontconfig
  qt6-translations-l10n
)
test=(
  git gdb
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth poppler-utils xdotool x11-utils x11-xserver-utils imagemagick openbox
  locales-all
  lintian appstream desktop-file-utils dpkg-dev file man-db
  shellcheck
)
bench=(hyperfine gnuplot-nox time strace)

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

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
