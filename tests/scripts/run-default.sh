#!/usr/bin/env bash
# scripts/run without arguments: the desktop program opens examples/lobby.cvc on the built-in
# simulator and is connected within a second of being ready (window shown, link started); with
# arguments they reach the program unchanged. The second is not counted from the launch: how
# long loading and the window take depends on the machine's load (about 0.1 s idle in the debug
# build, 0.5 s on a core shared eight ways), and a bound there failed under load and in the
# sanitizer builds.
# Usage: run-default.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
export CORVANE_RUN_BUILD="$build"
fail() { echo "FAIL: $*"; exit 1; }

"$source_dir/scripts/run" >"$work/out" 2>"$work/err" &
pid=$!
# The program takes SIGTERM once its main window is made; before that the signal would kill it
# outright. Under a loaded machine (or a sanitizer build) that can take many seconds.
catches_term() { # bit 15 (SIGTERM) of the caught-signals mask
    local mask
    mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}
for _ in $(seq 600); do
    catches_term && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
catches_term || fail "the program did not get ready within a minute: $(cat "$work/err")"
sleep 1
# SIGTERM ends the program as File > Exit does, writing the log, with the status a shell expects
# after it (143); a line in the log was logged within the second.
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 143 ] || fail "the program ended with status $status on SIGTERM, not 143: $(cat "$work/err")"
pid=
log=$(cat "$work/state/RK7 Corvane Programmer/"*.txt)
grep -qF "Zone controller is connected." <<<"$log" || fail "not connected within a second; log: $log"
# A setup that opened goes to the top of the recent-file list (a text in the settings is quoted).
grep -qxF "File1=\"$source_dir/examples/lobby.cvc\"" \
    "$work/config/Kestrova RK7 Corvane Programmer/RK7 Corvane Programmer.conf" \
    || fail "examples/lobby.cvc was not opened"
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "expected one line on the terminal: $(cat "$work/out")"
grep -qF "built-in simulator" "$work/out" || fail "the line does not say it runs on the simulator"
grep -qF "scripts/run --port /dev/ttyUSB0" "$work/out" || fail "the line does not say how to use a controller"

# Arguments go through unchanged, and nothing is added to them.
"$source_dir/scripts/run" --version >"$work/version" 2>&1 || fail "scripts/run --version: $(cat "$work/version")"
grep -q "^corvane-programmer" "$work/version" || fail "scripts/run --version printed: $(cat "$work/version")"
if grep -qF "simulator" "$work/version"; then fail "scripts/run with arguments still chose the simulator"; fi
echo "PASS"
