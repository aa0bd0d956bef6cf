#!/usr/bin/env bash
# The man pages of dist/man: man --warnings finds nothing to say (groff's warnings fail the
# check), each page has its sections, and it keeps up with its program: every command and every
# option that the program's --help lists appears on the page.
# Usage: man-pages.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The option names in a --help text: the words starting with - in its option lines.
help_options() {
    grep -oE '^ +-[-a-zA-Z0-9,]+' | tr -d ' ' | tr ',' '\n' | sed '/^$/d' | sort -u
}

check_page() {
    local program=$1 page="$source_dir/dist/man/$1.1"
    shift
    local sections=("$@")
    [ -f "$page" ] || { fail "$program: no page $page"; return; }
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$program: man --warnings: $warnings"
    # The page as a reader sees it, in plain ASCII.
    LC_ALL=C MANWIDTH=200 man -l "$page" 2>/dev/null >"$work/$program.txt"
    local section
    for section in "${sections[@]}"; do
        grep -qx "$section" "$work/$program.txt" || fail "$program: no section $section"
    done
    [ -x "$build/bin/$program" ] || return
    local option
    for option in $("$build/bin/$program" --help | help_options); do
        grep -qF -- "$option" "$work/$program.txt" || fail "$program: $option of --help is not on the page"
    done
}

common=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO")
check_page corvane "${common[@]}" COMMANDS ENVIRONMENT
check_page corvane-programmer "${common[@]}" COMMANDS ENVIRONMENT
check_page corvane-zcsim "${common[@]}"

# corvane's page: every command, as a heading of COMMANDS, and every option of each.
if [ -x "$build/bin/corvane" ]; then
    commands=$("$build/bin/corvane" --help | awk '/^Subcommands:/ { inside = 1; next } /^[^ ]/ { inside = 0 } inside { print $1 }')
    [ -n "$commands" ] || fail "corvane --help lists no commands"
    commands_text=$(awk '/^COMMANDS$/ { inside = 1; next } /^[A-Z]/ { inside = 0 } inside' "$work/corvane.txt")
    for command in $commands; do
        grep -qE "^ {7}(.*[ ,])?$command( |,|$)" <<<"$commands_text" || fail "corvane: the command $command is not in COMMANDS"
        for option in $("$build/bin/corvane" "$command" --help | help_options); do
            grep -qF -- "$option" "$work/corvane.txt" || fail "corvane: $option of $command is not on the page"
        done
    done
    for variable in CORVANE_PORT XDG_STATE_HOME XDG_CONFIG_HOME; do
        grep -q "^ *$variable" "$work/corvane.txt" || fail "corvane: $variable is not in ENVIRONMENT"
    done
fi
[ "$failures" -eq 0 ] && echo "PASS"
[ "$failures" -eq 0 ]
