#!/usr/bin/env bash
# Builds the editor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh program
# The tests share this build folder and CMake's cache keeps the last value, so
# testing is switched off here each time, not left to the default.
cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF
cmake --build build --target velmora
exec build/app/velmora
