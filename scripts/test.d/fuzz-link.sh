#!/usr/bin/env bash
# Builds the libFuzzer targets of the probe link's reply reading, the serial framer and the simulator's
# fabric description parser with clang in the fuzzing build folder, and runs each from a fixed seed for a
# fixed number of inputs (the fabric parser starts from the sample fabrics; its inputs are slower, so it
# gets fewer). TARNWICK_FUZZ_SEED and TARNWICK_FUZZ_RUNS (a factor) widen a run by hand. A failing input is
# kept in build/fuzz/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
seconds="${TARNWICK_FUZZ_SECONDS:-10}"
seed="${TARNWICK_FUZZ_SEED:-1}"
factor="${TARNWICK_FUZZ_RUNS:-1}"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNWICK_TESTS=OFF -DTARNWICK_GUI=OFF -DTARNWICK_FUZZ=ON \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fconstexpr-steps=100000000" >/dev/null
cmake --build "$build" -j 8 --target ProbeReplyFuzz FramerFuzz FabricParserFuzz >/dev/null

run() {
  local runs=$(($1 * factor))
  local fuzzer="$2"
  shift 2
  local corpus
  corpus="$(mktemp -d)"
  trap 'rm -rf "$corpus"' RETURN
  echo "== $fuzzer: $runs inputs from seed $seed, at most ${seconds}s"
  local status=0
  mkdir "$corpus/inputs"
  [ "$#" -eq 0 ] || cp "$@" "$corpus/inputs/"
  ASAN_OPTIONS=detect_leaks=1 "$build/$fuzzer" -seed="$seed" -runs="$runs" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$build/" "$corpus/inputs" >"$corpus/log" 2>&1 || status=$?
  tail -n 3 "$corpus/log"
  return "$status"
}

run 100000 Client/Link/ProbeReplyFuzz
run 100000 Client/Link/FramerFuzz
run 20000 Simulator/Fabric/FabricParserFuzz Simulator/Fabric/samples/*.fab
