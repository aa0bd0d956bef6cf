#!/bin/sh
# CPU used by the controller link polling a connected, idle simulator, and by the simulator.
# Usage: bench/link_idle_cpu.sh [BUILD_DIR] [SECONDS] [PERIOD_MS]
# BUILD_DIR must hold corvane-zcsim and corvane_link_measure (CORVANE_BUILD_BENCH=ON).
set -eu
build=${1:-build/release}
seconds=${2:-20}
period=${3:-250}
out=$(mktemp)
"$build/bin/corvane-zcsim" >"$out" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -f "$out"' EXIT
tries=0
while [ ! -s "$out" ] && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
port=$(head -n 1 "$out")
# utime + stime of the simulator, in clock ticks, from /proc/PID/stat (fields 14 and 15).
ticks() { awk '{ print $14 + $15 }' "/proc/$sim/stat"; }
before=$(ticks)
"$build/bench/corvane_link_measure" idle --port "$port" --seconds "$seconds" --period "$period"
after=$(ticks)
echo "corvane-zcsim meanwhile: $((after - before)) clock ticks of $(getconf CLK_TCK) per second"
