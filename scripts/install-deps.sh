#!/usr/bin/env bash
# Installs every Debian package gravelrun builds, tests and runs with. Idempotent; quiet on success.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev fonts-dejavu-core
  libbullet-dev nlohmann-json3-dev libxxhash-dev libcli11-dev libglm-dev
  libgtest-dev libbenchmark-dev
  mono-mcs mono-runtime
  clang-14 libclang-rt-14-dev
  xvfb
  python3-matplotlib
  # The browser build (cmake --preset web) and its smoke: emscripten, the source packages'
  # unpacker, headless Chromium driven by node.
  emscripten dpkg-dev chromium nodejs node-ws
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
log=$(mktemp)
if ! { $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "install-deps: failed to install: ${missing[*]}" >&2
  exit 1
fi
rm -f "$log"
