#!/usr/bin/env bash
# Installs what Velmora needs on Debian 12: "program" for building and running
# the editor, "tests" for that and for building and running every test.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

program_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev
    fonts-liberation
    zlib1g-dev libpcre2-dev qt6-translations-l10n
)
test_packages=(
    googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    python3.11-doc
    xvfb imagemagick xdotool
    x11-utils openbox dbus at-spi2-core python3-pyatspi
    fonts-noto-cjk fonts-noto-color-emoji
)

case "${1:-}" in
    program) packages=("${program_packages[@]}") ;;
    tests) packages=("${program_packages[@]}" "${test_packages[@]}") ;;
    *)
        echo "usage: $0 program|tests" >&2
        exit 2
        ;;
esac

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
