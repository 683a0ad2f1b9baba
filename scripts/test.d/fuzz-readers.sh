#!/usr/bin/env bash
# Builds the libFuzzer targets of the register library, device index, clipboard, map, settings, debug key,
# release information, probe image and packet file readers and of Corrant's text arguments with clang in their own build folder and runs each for a bounded
# time, seeded with the sample and golden files.
# The mutations start from a fixed seed and stop after a fixed number of inputs, so that a run is the same
# on every machine; TARNWICK_FUZZ_SEED and TARNWICK_FUZZ_RUNS widen it for a longer search by hand.
# Undefined behaviour stops a run as a crash would. A failing input is kept in build/fuzz/. Clang needs
# more constexpr steps than its default for the cipher's tables.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
seconds="${TARNWICK_FUZZ_SECONDS:-20}"
seed="${TARNWICK_FUZZ_SEED:-1}"
runs="${TARNWICK_FUZZ_RUNS:-40000}"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNWICK_TESTS=OFF -DTARNWICK_GUI=OFF -DTARNWICK_FUZZ=ON \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fconstexpr-steps=100000000" >/dev/null
cmake --build "$build" -j 8 --target RegisterInfoFuzz DeviceInfoFuzz RegisterArchiveFuzz MapFileFuzz \
  SettingsFileFuzz DebugKeyFuzz CorrantFuzz SRecordFuzz ReleaseInfoFuzz OstrelImageFuzz PacketFileFuzz >/dev/null

# run <folder/target> <seed files...>
run() {
  local fuzzer="$1"
  shift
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

modules=Common/NetworkMap/Modules
golden=Common/NetworkMap/tests/golden
run Common/NetworkMap/RegisterInfoFuzz "$modules"/*.twr "$golden"/*.twr
run Common/NetworkMap/DeviceInfoFuzz "$modules"/*.twi "$golden"/*.twi
run Common/NetworkMap/RegisterArchiveFuzz
run Common/NetworkMap/MapFileFuzz Common/NetworkMap/tests/fixtures/*.twm
run Common/Utilities/SettingsFileFuzz Common/Utilities/fuzz/seeds/user.json
run Common/Utilities/DebugKeyFuzz Common/Utilities/fuzz/seeds/key-*
run Corrant/CorrantFuzz Corrant/fuzz/seeds/*
run Common/Utilities/SRecordFuzz Common/Utilities/fuzz/*.sre
run Common/Updates/ReleaseInfoFuzz
run Ostrel/OstrelImageFuzz Ostrel/fuzz/seeds/*
run Client/SwitchTools/PacketFileFuzz Client/SwitchTools/fuzz/seeds/*
