# Sourced by the scripts that build from a Debian source package (Qt for Windows, libraries the
# Windows build needs). corvane_debian_source fetches one through a sources list and package
# lists of its own, so the machine's apt configuration is neither read for sources nor changed.
# apt checks the Release file's signature against Debian's archive keyring and the .dsc's and
# tarballs' checksums against it, as it always does; nothing here turns that off.

# corvane_debian_source PACKAGE VERSION FOLDER: unpacks PACKAGE's source at VERSION (with
# Debian's patches applied) into FOLDER/PACKAGE-UPSTREAM, whose path it prints on standard
# output; one already there is used as it is. The package lists live in $CORVANE_APT_STATE
# (default ~/.cache/corvane/apt) and are fetched again only when they lack that version.
corvane_debian_source() {
    local package=$1 version=$2 folder=$3
    local state="${CORVANE_APT_STATE:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane/apt}"
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$folder"
    cat >"$state/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security $codename-security main
SOURCES
    local apt_options=(
        -o "Dir::Etc::sourcelist=$state/sources.list"
        -o "Dir::Etc::sourceparts=-"
        -o "Dir::State::Lists=$state/lists"
        -o "Dir::Cache=$state/cache"
        -o "APT::Get::List-Cleanup=0"
    )
    # As root, apt would hand the download to its _apt user, who cannot write into a folder
    # of ours; the download is checked all the same.
    if [ "$(id -u)" -eq 0 ]; then apt_options+=(-o "APT::Sandbox::User=root"); fi
    local upstream=${version#*:}
    upstream=${upstream%-*}
    local tree="$folder/$package-$upstream"
    if [ ! -d "$tree" ]; then
        if ! apt-get "${apt_options[@]}" source --print-uris -qq "$package=$version" >/dev/null 2>&1; then
            apt-get "${apt_options[@]}" update -qq >&2
        fi
        if ! (cd "$folder" && apt-get "${apt_options[@]}" source -qq "$package=$version") \
            >"$folder/$package.log" 2>&1; then
            cat "$folder/$package.log" >&2
            return 1
        fi
    fi
    echo "$tree"
}
