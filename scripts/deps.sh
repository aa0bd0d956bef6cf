# Sourced by the scripts: installs the Debian packages a step needs, only those that are
# missing, so a second run costs one dpkg query.

# Building the three programs and running them (scripts/run; every other step needs them too).
corvane_packages=(
    cmake ninja-build g++ pkg-config lld
    qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev libx11-dev
    libcli11-dev nlohmann-json3-dev libudev-dev libzip-dev
)

# The tests and benchmarks (scripts/test, .ci/run): the test libraries, the checkers of the
# installed files, the PDF reader of the sheet's tests, bash completion and man for theirs, an
# X server and window manager for the frame's tests on a real display.
corvane_test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    appstream desktop-file-utils libxml2-utils
    poppler-utils bash-completion man-db
    xvfb openbox xdotool x11-utils
)

# Only scripts/check-format, and scripts/fuzz's compiler.
corvane_format_packages=(clang-format)
corvane_fuzz_packages=(clang)

# Only scripts/check-package: the .deb files packed and checked as Debian would.
corvane_package_packages=(lintian dpkg-dev appstream)

# Only scripts/screenshots.sh: a virtual X display for the shot at a laptop's screen size.
corvane_screenshot_packages=(xvfb xauth)

# Only for the Windows build and its runs under Wine (scripts/windows-test, .ci/run): the
# compilers, Wine, and NSIS for the installer; Qt for Windows is built from Debian's source
# (scripts/qt-windows) with qt6-base-dev-tools, and the desktop program is run on Xvfb.
corvane_windows_packages=(
    g++-mingw-w64-x86-64-posix mingw-w64 wine64 googletest libz-mingw-w64-dev nsis xvfb xauth
    xdotool x11-apps imagemagick openbox xclip
)

# Only dist/windows/make-icons.sh: the Windows icons from the SVG ones.
corvane_icon_packages=(librsvg2-bin imagemagick)

corvane_install_missing() {
    local missing=()
    local p
    for p in "${corvane_packages[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

corvane_build() {
    local preset="$1"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
}
