#!/usr/bin/env bash
# The Debian package: a release build of the programs into build-package/ (or
# $KORVEX_PACKAGE_DIR) with Debian's hardening flags, then CPack's DEB generator.
# Prints the path of the package on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${KORVEX_PACKAGE_DIR:-build-package}
# Debian's usual hardening (as dpkg-buildflags gives it) at -O2.
cxxflags="-fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2"
ldflags="-Wl,-z,relro -Wl,-z,now"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DKORVEX_BUILD_TESTS=OFF -DKORVEX_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$dir" -j "${KORVEX_JOBS:-$(nproc)}"
rm -f "$dir"/korvex_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/korvex_*.deb
