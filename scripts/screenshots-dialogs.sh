#!/usr/bin/env bash
# Grabs the setup dialogs offscreen into docs/images/: the three wizard pages, the background
# music page and the diagnostics page shown alone, the About box and the splash picture.
# Usage: scripts/screenshots-dialogs.sh [BUILD_DIR]   (default: build/default, configured if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
if [ ! -f "$build/build.ninja" ]; then
    cmake --preset default >/dev/null
fi
cmake --build "$build" --target corvane-dialog-screenshots
mkdir -p docs/images
QT_QPA_PLATFORM=offscreen "$build/tests/dialogs/corvane-dialog-screenshots" docs/images
