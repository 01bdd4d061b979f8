#!/usr/bin/env bash
# Installs the Debian 12 packages Vantle needs to build, test and check its files.
# Safe to run again: packages already present are skipped without touching the network.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins
  libtiff-dev libheif-dev libplist-dev libopenjp2-7-dev zlib1g-dev libdeflate-dev libbz2-dev liblzma-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  # the widgets: SVG symbols, the desktop's colour scheme over D-Bus, the symbols' icon theme
  qt6-svg-dev breeze-icon-theme
  # running without a display; the interface's font, and the faces of the text layers' four
  # designs (system, rounded, serif, monospaced), each with the five weights a text layer offers
  xvfb xauth fonts-dejavu-core fonts-inter fonts-dosis fonts-yrsa-rasa fonts-jetbrains-mono
  # the end-to-end tests: the real program on a D-Bus session (dbus-run-session is in dbus-daemon)
  # driven through the AT-SPI accessibility bus from Python, keys and clicks through XTEST
  dbus dbus-daemon at-spi2-core python3-pyatspi xdotool
  # independent readers that tests check our files with
  7zip dmg2img libtiff-tools libplist-utils libfshfs-utils xorriso imagemagick python3
  # fault injection: strace kills a tool at a chosen system call
  strace
  # the desktop's checks of the desktop entry (desktop-file-validate) and the package type
  # (update-mime-database)
  desktop-file-utils shared-mime-info
  # independent producers of code signatures: ld64.lld signs what it links for a Mac, llvm-lipo
  # makes universal files, openssl makes and checks CMS signatures
  clang lld llvm openssl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
