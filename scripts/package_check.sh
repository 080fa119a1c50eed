#!/usr/bin/env bash
# Checks a Korvex Debian package without installing it: lintian reports no
# errors; unpacked with dpkg-deb -x into a scratch folder, the programs carry no
# path into a build (no RPATH/RUNPATH), print the package's version, and run
# from there: korvex-cli new, dump and export (export finds the templates of the
# unpacked share folder by itself), and the window once under the offscreen
# platform, which leaves the user's desktop files alone (the package has its
# own). Usage: scripts/package_check.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "lintian $(basename "$deb")"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

dpkg-deb -x "$deb" "$dir/root"
usr=$dir/root/usr
version=$(dpkg-deb -f "$deb" Version)
for program in korvex korvex-cli korvex-gatewaysim; do
  [ -x "$usr/bin/$program" ] || fail "no /usr/bin/$program in the package"
  ! readelf -d "$usr/bin/$program" | grep -Eq 'RPATH|RUNPATH' || fail "$program has an RPATH"
  got=$(QT_QPA_PLATFORM=offscreen "$usr/bin/$program" --version)
  [ "$got" = "$program $version" ] || fail "$program --version printed '$got', the package is $version"
done
for file in share/korvex/VarnelCompany.png share/applications/korvex.desktop share/mime/packages/korvex-kvx.xml \
  share/icons/hicolor/scalable/apps/korvex.svg share/man/man1/korvex-cli.1.gz \
  share/bash-completion/completions/korvex-cli share/doc/korvex/copyright; do
  [ -f "$usr/$file" ] || fail "no /usr/$file in the package"
done

cli=$usr/bin/korvex-cli
work=$dir/work
mkdir -p "$work"
"$cli" new --kind 3 "$work/p.kvx" || fail "korvex-cli new"
"$cli" dump "$work/p.kvx" | /usr/bin/python3 -c 'import json, sys; json.load(sys.stdin)' || fail "korvex-cli dump"
"$cli" export "$work/p.kvx" "$work/p.xlsx" || fail "korvex-cli export"
[ -s "$work/p.xlsx" ] || fail "korvex-cli export wrote no workbook"
# Without the unpacked templates the export says where it looked: the unpacked
# share folder, no folder of a build.
mv "$usr/share/korvex/templates" "$dir/templates.away"
out=$("$cli" export "$work/p.kvx" "$work/q.xlsx" 2>&1) && fail "export without templates succeeded"
grep -qF "$usr/share/korvex/templates" <<<"$out" || fail "export did not look in the unpacked share folder: $out"
! grep -q "build" <<<"${out//$dir/}" || fail "export looked into a build folder: $out"
mv "$dir/templates.away" "$usr/share/korvex/templates"

home=$dir/home
mkdir -p "$home"
HOME=$home XDG_DATA_HOME="" XDG_CONFIG_HOME="" QT_QPA_PLATFORM=offscreen \
  timeout 60 "$usr/bin/korvex" --no-splash --quit-after-show "$work/p.kvx" || fail "korvex --quit-after-show"
[ ! -e "$home/.local/share/applications/korvex.desktop" ] || fail "the installed window wrote a desktop entry of its own"
[ ! -e "$home/.local/share/mime/packages/korvex-kvx.xml" ] || fail "the installed window wrote a MIME type of its own"
echo "package check: ok ($(basename "$deb"))"
