#!/usr/bin/env bash
# Configures and builds the project into build/ (or $BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/setup.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
# One compile job per core, but no more than the free memory holds (a game source with its headers takes up
# to about 1.5 GB to compile), so a machine with little memory per core is not driven out of it.
jobs=$(nproc)
avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || true)
if [ -n "${avail_kb:-}" ]; then
    by_memory=$(( avail_kb / 1500000 ))
    [ "$by_memory" -lt 1 ] && by_memory=1
    [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
fi
cmake --build "$BUILD_DIR" -j "${BUILD_JOBS:-$jobs}"
