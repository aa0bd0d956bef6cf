#!/usr/bin/env bash
# Grabs the main window offscreen into docs/images/main-form.png, holding the worked-example
# setup. Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build/default, configured if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
if [ ! -f "$build/build.ninja" ]; then
    cmake --preset default >/dev/null
fi
cmake --build "$build" --target corvane-main-screenshot
mkdir -p docs/images
QT_QPA_PLATFORM=offscreen "$build/tests/shell/corvane-main-screenshot" docs/images/main-form.png
# The traffic monitor after a short session with the built-in simulator.
cmake --build "$build" --target corvane-traffic-monitor-screenshot
QT_QPA_PLATFORM=offscreen "$build/tests/shell/corvane-traffic-monitor-screenshot" docs/images/traffic-monitor.png
# The setup dialogs (wizard pages, background music, diagnostics), About and the splash.
scripts/screenshots-dialogs.sh "$build"
# The program as it starts on a 1366 x 768 laptop screen, on a virtual X display of that size
# (no window manager there, so the window keeps the first size it chose for that screen).
source scripts/deps.sh
corvane_install_missing "${corvane_screenshot_packages[@]}" "${corvane_test_packages[@]}"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
    "$build/tests/shell/corvane-main-screenshot" --as-started docs/images/main-window-1366x768.png
