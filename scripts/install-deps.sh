#!/usr/bin/env bash
# Installs what building, running and testing Velmora needs on Debian 12.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev
    googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    python3.11-doc
    fonts-liberation
    xvfb imagemagick xdotool
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
