#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
#   scripts/test.sh            the normal build in build/
#   scripts/test.sh --asan     the same suite under AddressSanitizer + UBSan in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--asan" ]; then
  export BUILD_DIR=build-asan
  bash scripts/build.sh -DND_SANITIZE=ON -DND_BUILD_BENCH=OFF
else
  export BUILD_DIR=${BUILD_DIR:-build}
  bash scripts/build.sh
fi
cd "$BUILD_DIR"
ctest -j "$(nproc)" --output-on-failure --timeout 300
