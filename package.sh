#!/usr/bin/env bash
# Builds Korvex in release mode and makes the Debian package
# build-package/korvex_VERSION_ARCH.deb with CPack's DEB generator. Only the
# programs and what they install are built (no tests). Installs what is missing
# first, as ./run.sh and ./test.sh do.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
exec scripts/package.sh "$@"
