#!/usr/bin/env bash
# Installs the Debian 12 packages Vantle needs to build, test and check its files.
# Safe to run again: packages already present are skipped without touching the network.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins
  libtiff-dev libheif-dev libplist-dev libopenjp2-7-dev zlib1g-dev libdeflate-dev libbz2-dev liblzma-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the update component: Ed25519 signatures of the update feed
  libssl-dev
  # the widgets: SVG symbols, the desktop's colour scheme over D-Bus, the symbols' icon theme
  qt6-svg-dev breeze-icon-theme
  # running without a display, and the fonts the renderers are checked with
  xvfb xauth fonts-dejavu-core fonts-inter
  # independent readers that tests check our files with
  7zip dmg2img libtiff-tools libplist-utils libfshfs-utils xorriso imagemagick python3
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
