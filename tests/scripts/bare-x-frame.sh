#!/usr/bin/env bash
# On an X server without a window manager nobody acts on the request to maximise: the desktop
# program's frame still fills the screen at a laptop's 1366x768, and the first start's
# missing-file box is centred on the frame as it is shown. With a window manager (openbox, when
# it is there) the same holds for the frame the manager maximised.
# Usage: bare-x-frame.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
for tool in Xvfb xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/test installs it)"; exit 0; }
done
work=$(mktemp -d)
trap 'kill "${pid:-}" "${manager:-}" "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1366x768x24 2>"$work/xvfb.err" &
server=$!
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"

mkdir "$work/folder"
# geometry WINDOW: "x y width height" as the server has it.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /^  Width/{w=$NF} /^  Height/{h=$NF} END{print x, y, w, h}'
}
# check WHAT SLACK: starts the program for a first start and checks its frame and box, the box's
# centre within SLACK pixels of the frame's.
check() {
    (cd "$work/folder" && exec "$build/bin/corvane-programmer" --simulator) >"$work/out" 2>"$work/err" &
    pid=$!
    local frame="" box=""
    for _ in $(seq 900); do
        frame=$(xdotool search --onlyvisible --name '^Untitled - RK7 Corvane Programmer$' 2>/dev/null | head -1 || true)
        box=$(xdotool search --onlyvisible --name '^RK7 Corvane Programmer$' 2>/dev/null | head -1 || true)
        [ -n "$frame" ] && [ -n "$box" ] && break
        kill -0 "$pid" 2>/dev/null || fail "$1: the program ended: $(cat "$work/err")"
        sleep 0.1
    done
    [ -n "$frame" ] && [ -n "$box" ] || fail "$1: no frame and box within 90 s"
    # The manager maximises the frame a moment after it is shown.
    local fx fy fw fh bx by bw bh
    for _ in $(seq 300); do
        read -r fx fy fw fh <<<"$(geometry "$frame")"
        [ "$fw" = 1366 ] && break
        sleep 0.1
    done
    sleep 0.5
    read -r fx fy fw fh <<<"$(geometry "$frame")"
    read -r bx by bw bh <<<"$(geometry "$box")"
    [ "$fx $fw" = "0 1366" ] && [ $((fy + fh)) = 768 ] ||
        fail "$1: frame at $fx,$fy size ${fw}x$fh, not the whole screen"
    local dx=$(( (bx + bw / 2) - (fx + fw / 2) )) dy=$(( (by + bh / 2) - (fy + fh / 2) ))
    [ "${dx#-}" -le "$2" ] && [ "${dy#-}" -le "$2" ] || fail "$1: box centre off the frame's by $dx,$dy"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}
check "without a window manager" 2
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    manager=$!
    # Once it has announced itself; until then the program would size the frame itself.
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    # A manager may add the box's title bar after the box was centred: half of it is allowed.
    check "with openbox" 12
    kill "$manager"
fi
echo "PASS"
