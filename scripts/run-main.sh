#!/usr/bin/env bash
# The main job of the release build, run in the demo data folder (the data root is the working
# directory): the host once it exists; until then the program that starts the foundation and
# reads the demo battle set-up.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${1:-build/release}"
cd "$root/data"
if [ -x "$build/host/varandels" ]; then
  exec "$build/host/varandels" --headless --data "$root/data"
fi
exec "$build/tools/smoke"
