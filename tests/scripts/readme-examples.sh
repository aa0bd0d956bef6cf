#!/usr/bin/env bash
# Runs the README's ```sh command blocks as written, with the programs of BUILD_DIR on the path,
# from a copy of the source tree's examples and test data. /tmp/ in a command becomes this run's
# own folder, so that runs side by side do not meet. A command runs until Ctrl+C (monitor) gets
# SIGINT after two seconds; "# exit N" after a command is the status it must end with, else 0.
# Also: every subcommand of corvane --help appears in the README as "corvane NAME".
# Usage: readme-examples.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
readme="$source_dir/README.md"
work=$(mktemp -d)
trap 'jobs -p | xargs -r kill 2>/dev/null; rm -rf "$work"' EXIT
export PATH="$build/bin:$PATH" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$work/tree/tests" "$work/tmp"
cp -r "$source_dir/examples" "$work/tree/"
cp -r "$source_dir/tests/data" "$work/tree/tests/"
cd "$work/tree"
failures=0

mapfile -t commands < <(awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside' "$readme")
[ ${#commands[@]} -gt 10 ] || { echo "FAIL: found only ${#commands[@]} commands in $readme"; exit 1; }
for line in "${commands[@]}"; do
    command=${line//\/tmp\//$work/tmp/}
    expected=0
    if [[ $line =~ \#\ exit\ ([0-9]+) ]]; then expected=${BASH_REMATCH[1]}; fi
    if [[ $line == *"until Ctrl+C"* ]]; then
        command="timeout -s INT --preserve-status 2 $command"
    fi
    echo "+ $line"
    if [[ $command == *" &"* ]]; then
        eval "$command"
        continue
    fi
    eval "$command" >"$work/out" 2>&1
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL: exit status $status, expected $expected:"
        cat "$work/out"
        failures=$((failures + 1))
    fi
done

for name in $(corvane --help | awk '/^Subcommands:/ { inside = 1; next } /^[^ ]/ { inside = 0 } inside { print $1 }'); do
    grep -qF "corvane $name" "$readme" || { echo "FAIL: the README never shows corvane $name"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] && echo "PASS"
