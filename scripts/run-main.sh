#!/usr/bin/env bash
# The main job of the release build: the host program, headless, on the demo data folder. It
# constructs the game, sets up the main menu, starts the first level's battle, runs 100 frames
# of 20 ms and destructs the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${1:-build/release}"
# A headless run needs no sound card.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# Any host search stays on this machine.
export VARANDELS_DISCOVERY_ADDRESS=127.0.0.1
exec "$build/host/varandels" --headless --frames 100 --frame-ms 20 --data "$root/data"
