#!/usr/bin/env bash
# The Debian package: a release build of the programs into build-package/ (or
# $KORVEX_PACKAGE_DIR) with Debian's hardening flags, then CPack's DEB generator.
# Prints the path of the package on standard output, the build's own output on
# standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${KORVEX_PACKAGE_DIR:-build-package}
# Debian's usual hardening (as dpkg-buildflags gives it) at -O2.
cxxflags="-fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2"
ldflags="-Wl,-z,relro -Wl,-z,now"
# ccache keeps a second package build short (CI builds one on every run).
launcher=()
if [[ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DKORVEX_BUILD_TESTS=OFF -DKORVEX_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "${launcher[@]}" >/dev/null
cmake --build "$dir" -j "${KORVEX_JOBS:-$(nproc)}" >&2
rm -f "$dir"/korvex_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/korvex_*.deb
