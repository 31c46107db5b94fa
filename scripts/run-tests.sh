#!/usr/bin/env bash
# Checks the formatting, then builds everything and runs every test: the whole
# program with gcc; the whole program built with clang as well; then the
# Qt-free core with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
# with its fuzzers run for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh tests
jobs=$(nproc)

scripts/check-format.sh

# run-editor.sh switches testing off in the same build folder; the cache would
# keep that, so it is switched on here each time.
cmake -S . -B build -G Ninja -DBUILD_TESTING=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

# clang warns of faults that gcc passes over, such as a virtual function
# hidden by an overload, so the whole program must build with it too.
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DBUILD_TESTING=ON
cmake --build build-clang

CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja \
    -DVELMORA_CORE_ONLY=ON -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
