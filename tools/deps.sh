# Installs the Debian packages the project needs, only those missing. Sourced by ./run and ./test.
vantorik_packages=(
  build-essential cmake ccache pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev nlohmann-json3-dev
  fonts-wqy-microhei fontconfig
  xvfb xauth x11-utils xdotool
  iproute2 socat util-linux procps
  libsdl2-dev
)

vantorik_install_deps() {
  local missing=()
  local p
  for p in "${vantorik_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
      echo "Packages are missing and this is not root: run as root or install them first." >&2
      return 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# vantorik_build DIR [TARGET...]: configures and builds; everything when no target is named.
vantorik_build() {
  local dir=$1
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake -S "$VANTORIK_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}
