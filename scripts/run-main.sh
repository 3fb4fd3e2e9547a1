#!/usr/bin/env bash
# The main job of the release build: the host program, headless, on the demo data folder, with
# frames of 20 ms. It constructs the game, sets up the main menu and plays a campaign: a new one
# led by the hero of unit type 24, its first management, mission 00's battle from management with
# the campaign's forms in the map's slots and the human side's orders from its system replay, the
# turn, a campaign save loaded back and compared, mission 01's battle and its turn. Then it plays
# the first level's battle, both sides commanded by the battle AI, until it is won, and checks a
# save and a load of it. A first campaign battle that is not won, a campaign save that does not
# read back as saved, or a battle still undecided after 600 s of game time fails the run. SEED
# (the environment) repeats a run: SEED=7 make run.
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
    --campaign 24 "$@"
