#!/bin/sh
# Time from the last byte of a reply reaching the terminal to the link's item being dequeued.
# Usage: bench/link_latency.sh [BUILD_DIR] [RUNS] [PERIOD_MS]
set -eu
build=${1:-build/release}
"$build/bench/corvane_link_measure" latency --runs "${2:-40}" --period "${3:-250}"
