#!/usr/bin/env bash
# Installs the Debian packages the app, its tests and the sandbox need, when missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libssl-dev qtkeychain-qt6-dev qt6-positioning-dev
  qt6-multimedia-dev libplist-dev qt6-httpserver-dev qt6-websockets-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  gnome-keyring dbus-daemon libglib2.0-bin libsecret-1-0 fonts-noto-cjk qt6-translations-l10n
  ccache libsimdjson-dev qt6-svg-dev qt6-pdf-dev libqt6pdfwidgets6
  clang libclang-rt-14-dev nginx-light curl xvfb xdotool libxcb1-dev
  # xdg-open, to which the app hands its links (store pages, web links, tel:)
  xdg-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
