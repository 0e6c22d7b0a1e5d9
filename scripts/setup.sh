#!/usr/bin/env bash
# Installs everything the project needs on a fresh Debian 12 machine: Debian packages
# (apt-get, only what is missing) and the pinned art packages (npm, into third_party/).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  cmake ninja-build pkg-config g++ clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev libpixman-1-dev
  nlohmann-json3-dev libcurl4-openssl-dev zlib1g-dev libcpp-httplib-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-core fonts-noto-cjk
  default-jdk-headless ca-certificates python3
  xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm may come from elsewhere than Debian; only ask apt when there is none.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Art packages, pinned. Installed into third_party/node_modules.
art="$here/third_party"
mkdir -p "$art"
if [ ! -f "$art/node_modules/fluentui-emoji/icons/flat/hospital.svg" ] || \
   [ ! -f "$art/node_modules/flag-icons/flags/4x3/gb.svg" ]; then
  echo "setup: installing art packages"
  (cd "$art" && npm install --no-audit --no-fund --silent)
fi
echo "setup: ready"
