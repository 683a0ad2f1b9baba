#!/usr/bin/env bash
# The main job, run by scripts/run.sh after the build. Until the Tarnwick window exists (it replaces
# this job), it starts the simulated probe on a free loopback port with a sample fabric (a host, a
# switch and three endpoints), asks it over TCP for its server information with tarnwick-probe-info,
# discovers and enumerates the fabric with tarnwick-discover, and stops the simulator again.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bin=${TARNWICK_BUILD_DIR:-build/default}

fabric=${TARNWICK_FABRIC:-Simulator/Fabric/samples/host-switch-endpoints.fab}

echo "Tarnwick: the window is not built yet; exploring the simulated probe's fabric ($fabric) instead."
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

"$bin/Tools/tarnwick-probe-info" --address 127.0.0.1 --port "$port"
echo
"$bin/Tools/tarnwick-discover" --address 127.0.0.1 --port "$port" --enumerate
