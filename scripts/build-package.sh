#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package qeltprint_<version>_<arch>.deb and its debugging symbols
# (qeltprint-dbgsym) into build-package/ (or the folder given), configured as Debian builds its
# packages: installed under /usr, with the compiler and linker flags of dpkg-buildflags and every
# hardening feature. Prints the path of the .deb as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-package}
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

# CPack's debugging-symbols package lists its files in md5sums by their staging paths, leaves the
# symbol files executable and has no documentation folder: it is put right as Debian's own
# -dbgsym packages are, the symbols 0644 and the folder a link to the program's.
ddeb=$(ls "$out"/qeltprint-dbgsym_*.ddeb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -R "$ddeb" "$root/p"
find "$root/p/usr/lib/debug" -type f -exec chmod 0644 {} +
mkdir -p "$root/p/usr/share/doc"
ln -s qeltprint "$root/p/usr/share/doc/qeltprint-dbgsym"
(cd "$root/p" && find usr -type f -printf '%P\n' | LC_ALL=C sort |
   sed 's|^|usr/|' | xargs md5sum >DEBIAN/md5sums)
dpkg-deb --root-owner-group -Zxz --build "$root/p" "$ddeb" >/dev/null
echo "$deb"
