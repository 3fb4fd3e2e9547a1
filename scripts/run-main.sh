#!/usr/bin/env bash
# The main job of the release build: the host program, headless, on the demo data folder. It
# constructs the game, sets up the main menu and plays the first level's battle, both sides
# commanded by the battle AI, with frames of 20 ms until it is won; a battle still undecided after
# 600 s of game time fails the run. Then it plays mission 01's test battle with the human side's
# orders from its system replay to the win script's verdict. SEED (the environment) repeats a
# run: SEED=7 make run.
#     run-main.sh [BUILD [DATA [HOST OPTION ...]]]
# BUILD is the build folder (build/release by default, relative to the checkout or absolute),
# DATA the data root (the checkout's data/ by default); further options go to the host after
# the run's own, which they override.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
[[ $build == /* ]] || build="$root/$build"
data=${2:-$root/data}
shift $(($# < 2 ? $# : 2))
# A headless run needs no sound card.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# Any host search stays on this machine.
export VARANDELS_DISCOVERY_ADDRESS=127.0.0.1
# Options of the run's own, fresh each time: a user's options file never changes a recorded run.
registry="$build/run-main-registry.ini"
rm -f "$registry"
export VARANDELS_REGISTRY="$registry"
exec "$build/host/varandels" --headless --frame-ms 20 --game-seconds 600 --seed "${SEED:-1}" --data "$data" \
    --mission 1 "$@"
