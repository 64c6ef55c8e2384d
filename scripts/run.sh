#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it (headless unless --window is given).
# Arguments are passed to game-host; run `scripts/run.sh --help` for the flags.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build} bash scripts/build.sh >/dev/null
exec "${BUILD_DIR:-build}/host/game-host/game-host" "$@"
