#!/usr/bin/env bash
# Makes the Windows icons (corvane-programmer.ico, corvane-document.ico) from the SVG icons of
# dist/icons, at the sizes Explorer and the task bar ask for. Run it when an SVG icon changes
# and commit the result: the Windows build takes the .ico files as they are.
set -euo pipefail
cd "$(dirname "$0")"
source ../../scripts/deps.sh
corvane_install_missing "${corvane_icon_packages[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_icon() {
    local svg=$1 ico=$2 size sizes=()
    for size in 16 24 32 48 64 256; do
        rsvg-convert -w "$size" -h "$size" "../icons/$svg" -o "$work/$size.png"
        sizes+=("$work/$size.png")
    done
    convert "${sizes[@]}" "$ico"
}
make_icon corvane-programmer.svg corvane-programmer.ico
make_icon application-x-corvane-document.svg corvane-document.ico
