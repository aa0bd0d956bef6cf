#!/usr/bin/env bash
# Start-up time and peak memory of the desktop program against a bare Qt window
# (corvane_bench_bare_window) of the same size and state, run by turns in one go so both see the
# same machine:
#   taskset -c CORE bench/scripts/startup-ratio.sh BUILD_DIR [RUNS] [offscreen|xvfb]
# BUILD_DIR: an optimised build with -DCORVANE_BUILD_BENCH=ON. Pin it to one core (taskset) so
# both programs run on the same one. Prints the medians and the ratios (program / bare window)
# of the time from the launch to the end of the first paint pass (each started through
# corvane_bench_launch, so loading its libraries counts; the pass ends at a zero timer posted
# from the window's first paint event), of the same from main(), of the time to the first
# paint event itself (where the pass begins), and of the peak memory by the end of the pass;
# then the window sizes seen.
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
    grep "^$1 " "$work/runs" | sed -n "s/.* $2=\([0-9.]*\).*/\1/p" | sort -n |
        awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
ratio() {  # label key unit
    local p b
    p=$(median program "$2"); b=$(median bare "$2")
    awk -v l="$1" -v p="$p" -v b="$b" -v u="$3" 'BEGIN { printf "  %s: %.1f %s vs bare window %.1f %s = %.2fx\n", l, p, u, b, u, p / b }'
}
echo "$mode, medians of $runs runs each:"
ratio "launch to end of first paint" launch_to_paint_done_ms ms
ratio "main() to end of first paint" paint_done_ms ms
ratio "launch to first paint event" launch_to_paint_ms ms
ratio "main() to first paint event" first_paint_ms ms
ratio "peak memory by end of first paint" peak_kib KiB
echo "  window sizes seen: program $(grep '^program ' "$work/runs" | sed -n 's/.*size=\([0-9x]*\) maximized=\([01]\).*/\1 maximized=\2/p' | sort -u | tr '\n' ' ')," \
    "bare $(grep '^bare ' "$work/runs" | sed -n 's/.*size=\([0-9x]*\) maximized=\([01]\).*/\1 maximized=\2/p' | sort -u | tr '\n' ' ')"
