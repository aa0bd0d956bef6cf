#!/usr/bin/env bash
# Memory and CPU of the running desktop program while idle and connected to the built-in
# simulated controller (the link still polls every 250 ms).
#   bench/scripts/idle-usage.sh BUILD_DIR [SECONDS] [offscreen|xvfb]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-60}
mode=${3:-offscreen}
program="$build/bin/corvane-programmer"
here=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$here/tests/data/worked-example.cvc" "$work/setup.cvc"  # no "cannot open" box at start
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" HOME="$work"

cd "$work"
if [ "$mode" = xvfb ]; then
    xvfb-run -a "$program" --simulator --no-splash &
else
    QT_QPA_PLATFORM=offscreen "$program" --simulator --no-splash &
fi
launcher=$!
pid=$launcher
# Under xvfb-run the program is a grandchild; find it.
for _ in $(seq 50); do
    found=$(pgrep -n -f "^$program --simulator" || true)
    if [ -n "$found" ]; then pid=$found; break; fi
    sleep 0.1
done
sleep 5  # start-up, connect, settle

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks)
end=$(date +%s.%N)

rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
threads=$(awk '/^Threads/ {print $2}' "/proc/$pid/status")
awk -v t0="$t0" -v t1="$t1" -v hz="$hz" -v s="$start" -v e="$end" -v rss="$rss" -v pss="$pss" \
    -v th="$threads" -v mode="$mode" 'BEGIN {
    wall = e - s; cpu = (t1 - t0) / hz;
    printf "mode=%s wall=%.1fs cpu=%.2fs (%.3f%% of one core) rss=%d KiB pss=%d KiB threads=%d\n",
           mode, wall, cpu, 100 * cpu / wall, rss, pss, th }'
