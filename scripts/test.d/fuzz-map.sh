#!/usr/bin/env bash
# Builds the libFuzzer target of the map reader with clang in its own build folder and runs it for a
# bounded time, seeded with the fixture maps. A failing input is kept in build/fuzz/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
seconds="${TARNWICK_FUZZ_SECONDS:-20}"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNWICK_TESTS=OFF -DTARNWICK_GUI=OFF -DTARNWICK_FUZZ=ON \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address -fconstexpr-steps=100000000" >/dev/null
cmake --build "$build" -j 4 --target MapFileFuzz >/dev/null

corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp Common/NetworkMap/tests/fixtures/*.twm "$corpus/"
echo "== MapFileFuzz for ${seconds}s"
status=0
ASAN_OPTIONS=detect_leaks=1 "$build/Common/NetworkMap/MapFileFuzz" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$build/" "$corpus" >"$corpus/log" 2>&1 || status=$?
tail -n 3 "$corpus/log"
exit "$status"
