#!/bin/sh
# corvane send of the longest configuration (Class B, 17 splitters, all 68 background-music
# zones), as a whole process, against the build's own corvane-zcsim --wire-timing on a
# pseudo-terminal; RUNS times for each BUILD_DIR, by turns; medians in ms.
# Usage: send-ratio.sh RUNS SETUP.cvc BUILD_DIR...
set -u
runs=$1 setup=$2; shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in $(seq "$runs"); do
    for build in "$@"; do
        rm -f "$work/zc"
        "$build/bin/corvane-zcsim" --wire-timing --link "$work/zc" >"$work/sim.out" 2>&1 &
        sim=$!
        while [ ! -L "$work/zc" ]; do sleep 0.02; done
        s=$(date +%s%N)
        XDG_STATE_HOME="$work/state" "$build/bin/corvane" send "$setup" --port "$work/zc" >/dev/null 2>&1 || echo "failed: $build" >&2
        e=$(date +%s%N)
        kill "$sim"; wait "$sim" 2>/dev/null
        echo "$build $(( (e - s) / 1000 ))"
    done
done | sort -k1,1 -k2,2n | awk '{ v[$1, ++n[$1]] = $2 } END { for (b in n) printf "%s: median %.1f ms, min %.1f, max %.1f (%d runs)\n", b, v[b, int((n[b]+1)/2)]/1000, v[b, 1]/1000, v[b, n[b]]/1000, n[b] }'
