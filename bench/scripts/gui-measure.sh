#!/usr/bin/env bash
# The desktop program's figures in docs/performance.md:
#   bench/scripts/gui-measure.sh BUILD_DIR [IDLE_SECONDS]
# BUILD_DIR: an optimised build with -DCORVANE_BUILD_BENCH=ON (corvane_bench_gui,
# corvane-programmer and corvane-zcsim built).
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
idle=${2:-60}
here=$(cd "$(dirname "$0")/../.." && pwd)
bench="$build/bench/corvane_bench_gui"
work=$(mktemp -d)
trap 'kill "${sim:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
file="$here/tests/data/worked-example.cvc"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

startup() {  # mode
    for _ in $(seq 20); do
        if [ "$1" = xvfb ]; then
            xvfb-run -a "$bench" startup "$file" 2>/dev/null
        else
            QT_QPA_PLATFORM=offscreen "$bench" startup "$file" 2>/dev/null
        fi
    done | sed 's/first_paint_ms=//' | median
}
echo "start to first paint, median of 20 (ms): offscreen $(startup offscreen), Xvfb $(startup xvfb)"

"$build/bin/corvane-zcsim" --wire-timing --link "$work/zc" >"$work/sim.out" 2>&1 &
sim=$!
sleep 0.5
echo "send configuration to success box: $(cd "$work" && QT_QPA_PLATFORM=offscreen "$bench" send "$work/zc" 20 2>/dev/null)"
kill "$sim"; wait "$sim" 2>/dev/null || true

"$here/bench/scripts/idle-usage.sh" "$build" "$idle" offscreen
"$here/bench/scripts/idle-usage.sh" "$build" "$idle" xvfb
