#!/usr/bin/env bash
# A first start (no setup.cvc in the folder) shows the missing-file box; each signal that a
# terminal, a logout or a user's kill sends while it is up ends the desktop program as File > Exit
# does: the box closed unanswered, the exit status a shell expects after the signal (128 + its
# number: 129 after SIGHUP, 143 after SIGTERM) and the activity log written to its end, with the
# request in it.
# Usage: first-start-quit.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/folder"
for signal in TERM HUP INT QUIT USR1 USR2 ALRM; do
    export XDG_STATE_HOME="$work/state-$signal"
    (cd "$work/folder" && exec "$build/bin/corvane-programmer" --simulator) >"$work/out" 2>"$work/err" &
    pid=$!
    # The log's dated file is made just before setup.cvc is opened and found missing, so once it
    # is there the box is up or about to be; a request that comes just before the box closes it
    # as well.
    logs="$XDG_STATE_HOME/RK7 Corvane Programmer"
    for _ in $(seq 600); do
        compgen -G "$logs/[0-9]*.txt" >/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    compgen -G "$logs/[0-9]*.txt" >/dev/null || fail "the program did not start its log within a minute: $(cat "$work/err")"
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "the program ended before SIG$signal: $(cat "$work/err")"
    kill -"$signal" "$pid"
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program was still running 30 s after SIG$signal"
    status=0
    wait "$pid" || status=$?
    pid=
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" -eq "$expected" ] || fail "the program ended with status $status on SIG$signal, not $expected: $(cat "$work/err")"
    log=$(cat "$logs/"[0-9]*.txt)
    grep -qF "Quit requested from outside the program (message boxes closed unanswered: 1)" <<<"$log" \
        || fail "SIG$signal: the log does not have the request with the box it closed: $log"
done
echo "PASS"
