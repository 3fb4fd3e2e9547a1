#!/usr/bin/env bash
# The main job of the release build: the host on the demo data once the host exists;
# until then, the smoke program that exercises what the library does today.
set -euo pipefail
build=${1:-build/release}
if [ -x "$build/host/varandels" ]; then
  exec "$build/host/varandels" --headless --data data
fi
exec "$build/tools/smoke"
