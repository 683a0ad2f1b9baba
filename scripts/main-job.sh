#!/usr/bin/env bash
# The main job, run by scripts/run.sh after the build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
echo "Tarnwick is being built; nothing to run yet."
