#!/usr/bin/env bash
# Instructions from the process's start to the first paint of its window (callgrind), the
# desktop program against the bare Qt window, for a figure that the machine's load does not move:
#   bench/scripts/startup-instructions.sh BUILD_DIR
# BUILD_DIR: an optimised build with -DCORVANE_BUILD_BENCH=ON. Both programs call
# CorvaneBenchFirstPaint() at that paint; callgrind's first dump holds what came before it.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen

count() {  # NAME PROGRAM ARGS...: the instructions of the first dump
    local name=$1
    shift
    valgrind --tool=callgrind --dump-before=CorvaneBenchFirstPaint \
        --callgrind-out-file="$work/$name.out" "$@" >/dev/null 2>&1
    sed -n 's/^summary: //p' "$work/$name.out.1"
}
program=$(count program "$build/bench/corvane_bench_gui" startup "$here/tests/data/worked-example.cvc")
bare=$(count bare "$build/bench/corvane_bench_bare_window")
awk -v p="$program" -v b="$bare" 'BEGIN {
    printf "instructions to first paint: program %.1f M vs bare window %.1f M = %.3fx\n", p / 1e6, b / 1e6, p / b }'
