#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs the whole test suite.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh
cmake --preset test
cmake --build --preset test -j "$(nproc)"
ctest --preset test -j "$(nproc)"

# CTest runs every test in a process of its own. Each test program runs once more whole, its tests in
# shuffled order, so that a test which leans on what another left behind fails. The seed is fixed and
# printed, so a failure repeats; TARNWICK_SHUFFLE_SEED tries another order.
shuffle_seed="${TARNWICK_SHUFFLE_SEED:-1219}"
echo "== every test program in shuffled order, seed $shuffle_seed"
logs=build/test/shuffled
rm -rf "$logs" && mkdir -p "$logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen TARNWICK_SHUFFLE_SEED="$shuffle_seed" TARNWICK_SHUFFLE_LOGS="$PWD/$logs"
# Each program gets a session bus of its own, as CTest gives the automation tests.
export TARNWICK_SHUFFLE_BUS="$(command -v dbus-run-session >/dev/null && echo 'dbus-run-session --')"
find build/test -name '*Tests' -type f -perm -u+x -not -path '*/CMakeFiles/*' | sort |
  xargs -P "$(nproc)" -I{} bash -c 'cd "$(dirname {})" && $TARNWICK_SHUFFLE_BUS ./"$(basename {})" --gtest_shuffle \
    --gtest_random_seed="$TARNWICK_SHUFFLE_SEED" >"$TARNWICK_SHUFFLE_LOGS/$(basename {}).log" 2>&1 ||
    { echo "FAILED shuffled: {} (log: $TARNWICK_SHUFFLE_LOGS/$(basename {}).log)"; grep -E "^\[  FAILED" \
      "$TARNWICK_SHUFFLE_LOGS/$(basename {}).log" | head -20; exit 1; }'
echo "all test programs pass in shuffled order"

for extra in scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  echo "== $extra"
  bash "$extra"
done
