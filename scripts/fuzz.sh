#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, -DND_FUZZ=ON, in build-fuzz/ or $BUILD_DIR) and runs each one from
# its seeds for a while, one after another.
#   scripts/fuzz.sh                  every target for 120 s
#   scripts/fuzz.sh 600              every target for 600 s
#   scripts/fuzz.sh 60 plist tmx     only those targets
#   scripts/fuzz.sh 0                only replay the seeds (every target, each seed once)
# Each run starts from a scratch copy under $BUILD_DIR/fuzz-run/<target>/corpus, so the kept seeds in
# fuzz/corpus/<target> stay as they are; an input that crashes, leaks, hangs or runs out of memory is
# written to $BUILD_DIR/fuzz-run/<target>/ (crash-*, leak-*, timeout-*, oom-*) and the script ends with
# a failure. FUZZ_JOBS=N (default -j2) is how many processes the build uses.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-120}
shift || true
BUILD_DIR=${BUILD_DIR:-build-fuzz}

all=(app_config bitmap_font coloring_card csv host_script image_decode languages layout modified_utf8 plist
     skeleton_json sound_length tmx)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

# What a target needs beyond the defaults.
options_of() {
  case "$1" in
    app_config) echo "-max_len=65536 -dict=$root/fuzz/app_config.dict" ;;
    *) echo "" ;;
  esac
}

bash scripts/setup.sh
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  # clang leaves sized deallocation off by default; the engine's objects free themselves with their size
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DND_FUZZ=ON \
    -DND_BUILD_TESTS=OFF -DND_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsized-deallocation >/dev/null
fi
cmake --build "$BUILD_DIR" -j "${FUZZ_JOBS:-2}" --target $(printf 'fuzz_%s ' "${targets[@]}")

failed=()
for target in "${targets[@]}"; do
  binary="$BUILD_DIR/fuzz/fuzz_$target"
  run="$BUILD_DIR/fuzz-run/$target"
  seeds="fuzz/corpus/$target"
  rm -rf "$run"
  mkdir -p "$run/corpus"
  dirs=("$run/corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  # shellcheck disable=SC2046
  set -- $(options_of "$target") -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$run/" -print_final_stats=1
  if [ "$seconds" = 0 ]; then
    if [ ! -d "$seeds" ]; then
      echo "== fuzz_$target: no seeds to replay"
      continue
    fi
    echo "== fuzz_$target: replaying its seeds"
    ok=1
    "$binary" "$@" -runs=0 "$seeds" >"$run/log" 2>&1 || ok=0
  else
    echo "== fuzz_$target: ${seconds} s"
    ok=1
    "$binary" "$@" -max_total_time="$seconds" "${dirs[@]}" >"$run/log" 2>&1 || ok=0
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+.*DONE' "$run/log" | tr '\n' ' ' || true
  echo
  if [ $ok = 0 ]; then
    failed+=("$target")
    grep -E 'ERROR: |SUMMARY: |Test unit written to' "$run/log" | head -5 || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in ${failed[*]} (logs and inputs under $BUILD_DIR/fuzz-run/)" >&2
  exit 1
fi
echo "fuzz.sh: every target ran clean"
