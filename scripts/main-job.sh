#!/usr/bin/env bash
# The main job, run by scripts/run.sh after the build: starts the simulated probe on a free loopback
# port with a sample fabric (a host, a switch and three endpoints; TARNWICK_FABRIC=path for another),
# opens the Tarnwick window connected to it over TCP, and stops the simulator when the window closes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bin=${TARNWICK_BUILD_DIR:-build/default}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Tarnwick needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set): run this in a desktop session, or under xvfb-run: xvfb-run bash scripts/run.sh" >&2
  exit 1
fi

fabric=${TARNWICK_FABRIC:-Simulator/Fabric/samples/host-switch-endpoints.fab}
out=$(mktemp)
"$bin/Simulator/tarnwick-probesim" --address 127.0.0.1 --tcp-port 0 --udp-port 0 --fabric "$fabric" >"$out" &
sim=$!
stop() {
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  rm -f "$out"
}
trap stop EXIT

port=""
for _ in $(seq 100); do
  port=$(awk '/^tcp-port/ {print $2}' "$out")
  [ -n "$port" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "tarnwick-probesim did not start" >&2; exit 1; }
  sleep 0.05
done
[ -n "$port" ] || { echo "tarnwick-probesim printed no port" >&2; exit 1; }

echo "Tarnwick: the simulated probe ($fabric) listens on 127.0.0.1 port $port; close the window to stop it."
"$bin/Client/Shell/tarnwick" --tcp "127.0.0.1:$port" "$@"
