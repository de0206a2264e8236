#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package qeltprint_<version>_<arch>.deb and its debugging symbols
# (qeltprint-dbgsym) into build-package/ (or the folder given), configured as Debian builds its
# packages: installed under /usr, with the compiler and linker flags of dpkg-buildflags and every
# hardening feature. Prints the path of the .deb as its last line. Two builds are byte for byte
# the same, whatever the builder's umask: the times in the packages are SOURCE_DATE_EPOCH, taken
# from the latest entry of the Debian changelog when it is not set (as Debian's own build does),
# and every mode is set explicitly.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-package}
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog.Debian -STimestamp)
fi
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
rm -rf "$out"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DQELT_BUILD_TESTS=OFF -DQELT_BUILD_BENCH=OFF >/dev/null
cmake --build "$out" -j "${QELT_JOBS:-$(nproc)}" >/dev/null
(cd "$out" && cpack -G DEB >/dev/null)
deb=$(ls "$out"/qeltprint_*.deb)

# repack DEB FIX PROGRAM...: packs DEB again as dpkg-deb packs it, once the command FIX has put
# its unpacked tree (given as its argument) right: every folder 0755, every file 0644 but the
# PROGRAMs (0755), all of them root's and of the epoch's time, and both archives compressed with
# xz. CPack makes its folders and the archives' members under the builder's umask: a umask of
# 077 left every folder 0700, and the installed program unusable for every user but root.
repack() {
  local deb=$1 fix=$2
  shift 2
  local tree="$scratch/tree"
  rm -rf "$tree"
  dpkg-deb -R "$deb" "$tree"
  "$fix" "$tree"
  find "$tree" -type d -exec chmod 0755 {} +
  find "$tree" -type f -exec chmod 0644 {} +
  for program in "$@"; do chmod 0755 "$tree/$program"; done
  find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group -Zxz --build "$tree" "$deb" >/dev/null
  # Readable by apt's own user, which fetches a local package as it fetches any other.
  chmod 0644 "$deb"
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

repack "$deb" true usr/bin/qeltprint

# CPack's debugging-symbols package lists its files in md5sums by their staging paths, leaves the
# symbol files executable and has no documentation folder: it is put right as Debian's own
# -dbgsym packages are, the symbols 0644 and the folder a link to the program's.
dbgsym_fix() {
  mkdir -p "$1/usr/share/doc"
  ln -s qeltprint "$1/usr/share/doc/qeltprint-dbgsym"
  (cd "$1" && find usr -type f -printf '%P\n' | LC_ALL=C sort |
     sed 's|^|usr/|' | xargs md5sum >DEBIAN/md5sums)
}
repack "$(ls "$out"/qeltprint-dbgsym_*.ddeb)" dbgsym_fix
echo "$deb"
