#!/usr/bin/env bash
# The manual pages, the bash completion and --version against the programs of
# the build: every command and option `--help` lists is in the manual page,
# the completion offers the commands and each command's options and completes
# project files, and the three programs print the version of the build.
# Usage: docs_test.sh VERSION KORVEX KORVEX_CLI KORVEX_GATEWAYSIM MAN_DIR COMPLETION
set -u
version=$1
korvex=$(realpath "$2") cli=$(realpath "$3") sim=$(realpath "$4")
mandir=$(realpath "$5") completion=$(realpath "$6")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# ---- --version ----
for program in "$korvex" "$cli" "$sim"; do
  name=$(basename "$program")
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version 2>&1)
  [ "$got" = "$name $version" ] || fail "$name --version printed '$got'"
done

# ---- manual pages: rendered without warnings, complete ----
render() {  # the page as plain text; man's warnings fail the test
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -E ascii -l "$1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$1"): $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=200 man -E ascii -l "$1" 2>/dev/null | col -b
}
options_of() { grep -o -- '[[ (|,]--\{0,1\}[a-z][a-z-]*' | cut -c2- | sort -u; }

cli_page=$(render "$mandir/korvex-cli.1")
cli_help=$("$cli" --help)
commands=$(sed -n 's/^  \(korvex-cli \)\{0,1\}\([a-z][a-z-]*\).*/\2/p' <<<"$cli_help")
[ -n "$commands" ] || fail "no commands in korvex-cli --help"
for c in $commands; do
  grep -Eq "^ {7}$c( |$)" <<<"$cli_page" || fail "korvex-cli.1 has no entry for the command $c"
done
for o in $(options_of <<<"$cli_help"); do
  grep -q -- "$o" <<<"$cli_page" || fail "korvex-cli.1 does not name $o"
done

sim_page=$(render "$mandir/korvex-gatewaysim.1")
for o in $("$sim" --help | options_of) --help --version; do
  grep -Eq -- "^ {7}(-h, )?$o( |,|$)" <<<"$sim_page" || fail "korvex-gatewaysim.1 has no entry for $o"
done

korvex_page=$(render "$mandir/korvex.1")
for o in $(QT_QPA_PLATFORM=offscreen "$korvex" --help | options_of); do
  grep -Eq -- "^ {7}(-[a-z], )?$o( |,|$)" <<<"$korvex_page" || fail "korvex.1 has no entry for $o"
done

# ---- bash completion ----
touch "$dir/a.kvx" "$dir/notes.txt" "$dir/list.csv"
mkdir "$dir/sub"
complete_words() {  # complete_words WORD... : the candidates for the last word
  (
    cd "$dir" || exit 1
    PATH=$(dirname "$cli"):$PATH
    # shellcheck disable=SC1091
    source /usr/share/bash-completion/bash_completion
    # shellcheck disable=SC1090
    source "$completion"
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _korvex_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort
  )
}
expect_words() {  # expect_words "WANTED..." WORD...
  local wanted=$1 got
  shift
  got=$(complete_words "$@")
  [ "$(tr ' ' '\n' <<<"$wanted" | sort)" = "$got" ] || fail "completion of '$*': got $(echo $got), wanted $wanted"
}
[ "$(complete_words korvex-cli "")" = "$(printf '%s\n' $commands --help --version | sort)" ] ||
  fail "completion of the command lists other commands than --help"
expect_words "export export-commands" korvex-cli ex
expect_words "--port --kind --into --ethernet -o --plc-blocks" korvex-cli upload -
expect_words "--port --parity" korvex-cli scan --p
expect_words "--port --subnet --cycles --allow-writes --output --plc-blocks" korvex-cli poll --
expect_words "a.kvx sub" korvex-cli dump ""
expect_words "a.kvx list.csv sub" korvex-cli import-commands ""
expect_words "0 1 2 3 4 5 6" korvex-cli new --kind ""
expect_words "yes no ok cancel" korvex-cli download a.kvx --answer ""

[ $failures -eq 0 ] || exit 1
echo "docs, completion and versions: ok"
