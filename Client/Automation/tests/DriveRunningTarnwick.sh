#!/bin/bash
# A running Tarnwick, connected to the simulated probe on loopback, driven from other processes over the
# session bus: registers and probe memory read and written. Run under dbus-run-session (ctest does).
# Arguments: the tarnwick program, the simulator program, a fabric file.
set -u
tarnwick=$1 probesim=$2 fabric=$3
work=$(mktemp -d)
export TARNWICK_CONFIG_HOME=$work QT_QPA_PLATFORM=offscreen
# No check for updates at start-up: the test reaches nothing beyond loopback.
printf '{"Software\\\\Hollisden\\\\Tarnwick4\\\\SystemSettings": {"CheckForUpdates": 0}}\n' >"$work/user.json"
cleanup() {
    [ -n "${tw:-}" ] && kill "$tw" 2>/dev/null
    [ -n "${sim:-}" ] && kill "$sim" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$probesim" --tcp-port 0 --udp-port 0 --no-search --fabric "$fabric" >"$work/sim.out" 2>&1 &
sim=$!
for _ in $(seq 50); do grep -q "tcp-port [0-9]" "$work/sim.out" && break; sleep 0.1; done
port=$(grep -o "tcp-port [0-9]*" "$work/sim.out" | grep -o "[0-9]*$")
[ -n "$port" ] || fail "the simulator did not start: $(cat "$work/sim.out")"

"$tarnwick" --tcp "127.0.0.1:$port" >"$work/tarnwick.out" 2>&1 &
tw=$!
call() {
    timeout 20 gdbus call --session --dest com.hollisden.Tarnwick --object-path /com/hollisden/Tarnwick/Automation \
        --method "com.hollisden.Tarnwick.Automation.$1" "${@:2}" 2>&1
}
for _ in $(seq 100); do [ "$(call IsConnected)" = "(true,)" ] && break; sleep 0.1; done
[ "$(call IsConnected)" = "(true,)" ] || fail "Tarnwick did not connect: $(cat "$work/tarnwick.out")"

expect() {
    local want=$1
    shift
    local got
    got=$(call "$@")
    [ "$got" = "$want" ] || fail "$1 gave $got, not $want"
}
expect "(true,)" MaintWrite 0 0xff 0 0x10000 2 "[0x1234, -2]" 4
expect "([4660, -2],)" MaintRead 0 0xff 0 0x10000 2 4
expect "(true,)" MemoryWrite 0 0x40 3 1 "<@ay [1, 2, 3]>"
expect "(<[byte 0x01, 0x02, 0x03]>,)" MemoryRead 0 0x40 3 1
got=$(call SetMaintReadPriority 5)
case $got in
*com.hollisden.Tarnwick.Error.InvalidParameter*"39: In invalid parameter was specified, Invalid priority."*) ;;
*) fail "a rejected priority gave $got" ;;
esac
expect "(39,)" GetLastError
got=$(call NoSuchMethod)
case $got in
*org.freedesktop.DBus.Error.UnknownMethod*) ;;
*) fail "an unknown method gave $got" ;;
esac
echo "PASS"
