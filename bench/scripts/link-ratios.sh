#!/usr/bin/env bash
# The controller link's figures in docs/performance.md, in one run:
#   bench/scripts/link-ratios.sh BUILD_DIR [IDLE_SECONDS] [BURST_RUNS]
# Frames of bursts of 1, 10 and 40 dequeued within one period of their arrival; CPU and
# wake-ups a second while idle, connected to corvane-zcsim and with no bridge at all.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-20}
runs=${3:-10}
measure="$build/bench/corvane_link_measure"
for frames in 1 10 40; do "$measure" burst --frames "$frames" --runs "$runs"; done
"$(dirname "$0")/../link_idle_cpu.sh" "$build" "$seconds" 250
"$measure" idle --no-bridge --seconds "$seconds"
