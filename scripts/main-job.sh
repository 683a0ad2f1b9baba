#!/usr/bin/env bash
# The main job, run by scripts/run.sh after the build. Until the Tarnwick window exists (it replaces
# this job), it starts the simulated probe on a free loopback port, asks it over TCP for its server
# information with tarnwick-probe-info, and stops it again.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bin=${TARNWICK_BUILD_DIR:-build/default}

echo "Tarnwick: the window is not built yet; asking the simulated probe who it is instead."
out=$(mktemp)
"$bin/Simulator/tarnwick-probesim" --address 127.0.0.1 --tcp-port 0 --udp-port 0 >"$out" &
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

"$bin/Tools/tarnwick-probe-info" --address 127.0.0.1 --port "$port"
