#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
#   scripts/test.sh            the normal build in build/
#   scripts/test.sh --asan     the same suite under AddressSanitizer + UBSan in build-asan/
# ctest runs each test in a process of its own; then each test binary runs whole, all its tests in one
# process (in its own order and shuffled), so a test that leaves something behind for the next one, or
# relies on one that ran before it, is caught too.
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

# Every test binary, run whole: once in its own order, once shuffled (a fixed seed, so a failure repeats
# with the same order: rerun the binary with --gtest_shuffle --gtest_random_seed=7 to see it).
mapfile -t whole < <(find tests -name '*_tests' -type f -perm -u+x | sort)
if [ ${#whole[@]} -eq 0 ]; then
  echo "test.sh: no test binaries under $BUILD_DIR/tests" >&2
  exit 1
fi
failed=()
for binary in "${whole[@]}"; do
  echo "== $binary, run whole"
  if ! "$binary" --gtest_brief=1; then failed+=("$binary"); fi
  echo "== $binary, run whole, shuffled"
  if ! "$binary" --gtest_brief=1 --gtest_shuffle --gtest_random_seed=7; then failed+=("$binary (shuffled)"); fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "test.sh: failed when run whole: ${failed[*]}" >&2
  exit 1
fi
