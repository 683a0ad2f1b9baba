#!/usr/bin/env bash
# Cross-builds orrick for the probe's PowerPC (statically, so no PowerPC libraries are needed at run
# time) and runs one exchange through its FIFO under qemu-user, with a regular file standing in for
# physical memory. Bounded in time; exits non-zero on failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

qemu=$(command -v qemu-ppc-static || command -v qemu-ppc || true)
if [ -z "$qemu" ] || ! command -v powerpc-linux-gnu-g++ >/dev/null; then
  echo "orrick-ppc: needs qemu-user and g++-powerpc-linux-gnu (scripts/install-deps.sh)" >&2
  exit 1
fi

build=build/orrick-ppc
timeout 300 cmake -S Orrick -B "$build" -G Ninja --toolchain "$PWD/cmake/powerpc-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DORRICK_STATIC=ON >/dev/null
timeout 300 cmake --build "$build" --target orrick >/dev/null

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo -m 600 "$work/fifo"
# Sparse: the last page lies above 2 GiB, where a 32-bit file offset would turn negative.
truncate -s $((0x80001000)) "$work/mem"
timeout 60 "$qemu" "$build/orrick" --fifo "$work/fifo" --mem "$work/mem" >"$work/out" 2>"$work/err" &
pid=$!

# Commands are four big-endian words: operation, width, address, data. One writer sends both; the
# open waits for orrick, within the bound.
timeout 30 bash -c '
  exec 3>"$1"
  printf "\0\0\0\1\0\0\0\4\0\0\x01\0\x12\x34\x56\x78" >&3   # write 12345678h at 100h
  printf "\0\0\0\0\0\0\0\2\0\0\x01\x02\0\0\0\0" >&3         # read two bytes at 102h
  printf "\0\0\0\1\0\0\0\4\x80\0\0\x10\xca\xfe\xf0\x0d" >&3 # write CAFEF00Dh at 80000010h
' _ "$work/fifo" || { echo "orrick-ppc: could not send the commands" >&2; exit 1; }

status=0
wait "$pid" || status=$?
pid=

fail() { echo "orrick-ppc: $*" >&2; echo "--- stdout"; cat "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }
[ "$status" -eq 255 ] || fail "exit status $status, expected 255 after the writer closed"
[ "$(cat "$work/out")" = "$(printf 'OK\n5678\nOK')" ] || fail "unexpected replies"
# The probe is big-endian: the word lies in memory most significant byte first.
[ "$(od -An -tx1 -j256 -N4 "$work/mem" | tr -d ' \n')" = "12345678" ] || fail "memory holds the wrong bytes"
[ "$(od -An -tx1 -j$((0x80000010)) -N4 "$work/mem" | tr -d ' \n')" = "cafef00d" ] ||
  fail "memory above 2 GiB holds the wrong bytes"
grep -q "Unable to read command" "$work/err" || fail "no end-of-commands report"
echo "orrick-ppc: ok"
