#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Runs apt-get update once and installs by package name only; packages that
# are already present are left alone.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config git
  # dependencies called as they are
  libtinyxml2-dev libutfcpp-dev libwebsocketpp-dev libasio-dev libboost-dev
  libstb-dev libzip-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # player: window, GL, audio, video
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev
  libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libgbm1
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev ffmpeg
  # course window, printing, fonts
  libx11-dev libxtst-dev libcairo2-dev libpango1.0-dev libcups2-dev
  # a private print server for the printing tests and runs, and readers of what it printed
  cups printer-driver-cups-pdf poppler-utils ghostscript
  fonts-dejavu-core fonts-liberation2
  # editors
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-multimedia-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtqml-workerscript qml6-module-qtquick-templates
  qml6-module-qttest qml6-module-qtmultimedia qml6-module-qtquick-dialogs
  qml6-module-qt-labs-platform qml6-module-qtquick-shapes
  # fuzzing (libFuzzer)
  clang libclang-rt-14-dev
  # headless runs and benchmarks
  xvfb xauth zip unzip x11-utils imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
