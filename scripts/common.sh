# Shared by run.sh and test.sh: install missing Debian packages, configure and build.
# Sourced, not run. Sets GF_ROOT and GF_BUILD.
set -euo pipefail
GF_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
GF_BUILD=${GF_BUILD:-$GF_ROOT/build}

gf_install_packages() {
    local wanted missing=()
    wanted=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$GF_ROOT/scripts/packages.txt")
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing Debian packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures $GF_BUILD unless it is already; arguments are cmake options for a new one.
gf_configure() {
    local type=${GF_BUILD_TYPE:-RelWithDebInfo}
    if [ ! -f "$GF_BUILD/build.ninja" ]; then
        cmake -S "$GF_ROOT" -B "$GF_BUILD" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
    fi
}

gf_build() {
    gf_configure "$@"
    cmake --build "$GF_BUILD" --parallel "$(nproc)"
}
