#!/usr/bin/env bash
# Instructions from the process's start to the end of the first paint pass of its window
# (callgrind), the desktop program against the bare Qt window of the same size and state, for a
# figure that the machine's load does not move:
#   bench/scripts/startup-instructions.sh BUILD_DIR [done|start]
# BUILD_DIR: an optimised build with -DCORVANE_BUILD_BENCH=ON. Both programs call
# CorvaneBenchFirstPaint() at their window's first paint event and CorvaneBenchPaintDone() once
# that paint pass has ended; callgrind's first dump holds what came before the one chosen
# (done, the default: the end of the pass; start: the paint event). The dumps stay in
# KEEP_DIR when it is set (callgrind_annotate reads them).
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
mark=${2:-done}
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
case $mark in
    done) symbol=CorvaneBenchPaintDone ;;
    start) symbol=CorvaneBenchFirstPaint ;;
    *) echo "mark: done or start" >&2; exit 2 ;;
esac

count() {  # NAME PROGRAM ARGS...: the instructions of the first dump
    local name=$1
    shift
    valgrind --tool=callgrind --dump-before=$symbol \
        --callgrind-out-file="$work/$name.out" "$@" >/dev/null 2>&1
    if [ -n "${KEEP_DIR:-}" ]; then cp "$work/$name.out.1" "$KEEP_DIR/$name-$mark.callgrind"; fi
    sed -n 's/^summary: //p' "$work/$name.out.1"
}
program=$(count program "$build/bench/corvane_bench_gui" startup "$here/tests/data/worked-example.cvc")
bare=$(count bare "$build/bench/corvane_bench_bare_window")
awk -v p="$program" -v b="$bare" -v m="$mark" 'BEGIN {
    what = m == "done" ? "the end of the first paint pass" : "the first paint event"
    printf "instructions to %s: program %.1f M vs bare window %.1f M = %.3fx\n", what, p / 1e6, b / 1e6, p / b }'
