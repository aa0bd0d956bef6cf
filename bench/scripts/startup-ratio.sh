#!/usr/bin/env bash
# Start to first paint and peak memory of the desktop program against a bare Qt window
# (corvane_bench_bare_window), run by turns in one go so both see the same machine:
#   bench/scripts/startup-ratio.sh BUILD_DIR [RUNS] [offscreen|xvfb]
# BUILD_DIR: an optimised build with -DCORVANE_BUILD_BENCH=ON. Prints the medians and the
# ratios (program / bare window) of the time from the launch to the first paint (each started
# through corvane_bench_launch, so loading its libraries counts), of the time from main() to
# the first paint, and of the peak memory by then.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
runs=${2:-20}
mode=${3:-offscreen}
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
file="$here/tests/data/worked-example.cvc"

run() {
    if [ "$mode" = xvfb ]; then xvfb-run -a "$@" 2>/dev/null; else QT_QPA_PLATFORM=offscreen "$@" 2>/dev/null; fi
}
for _ in $(seq "$runs"); do
    run "$build/bench/corvane_bench_launch" "$build/bench/corvane_bench_gui" startup "$file" |
        sed 's/^/program /'
    run "$build/bench/corvane_bench_launch" "$build/bench/corvane_bench_bare_window" | sed 's/^/bare /'
done >"$work/runs"

median() {  # which key
    grep "^$1 " "$work/runs" | sed -n "s/.*$2=\([0-9.]*\).*/\1/p" | sort -n |
        awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
pl=$(median program launch_to_paint_ms); bl=$(median bare launch_to_paint_ms)
pp=$(median program first_paint_ms); bp=$(median bare first_paint_ms)
pm=$(median program peak_kib); bm=$(median bare peak_kib)
awk -v pl="$pl" -v bl="$bl" -v pp="$pp" -v bp="$bp" -v pm="$pm" -v bm="$bm" -v runs="$runs" -v mode="$mode" 'BEGIN {
    printf "%s, medians of %d runs each: launch to first paint %.1f ms vs bare window %.1f ms = %.2fx; ", mode, runs, pl, bl, pl / bl
    printf "main() to first paint %.1f ms vs %.1f ms = %.2fx; ", pp, bp, pp / bp
    printf "peak memory %d KiB vs %d KiB = %.2fx\n", pm, bm, pm / bm }'
