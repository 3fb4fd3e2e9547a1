#!/usr/bin/env bash
# The committed mission battles in data/MAPS/Missions/ must be what the tool writes today, byte
# for byte, and nothing more. Usage: check-mission-data.sh BUILD_DIR   (update: make mission-data)
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-build/asan}/tools/make_mission_data"
work=$(mktemp -d /tmp/varandels-missions-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$tool" "$work" >/dev/null
if ! diff -r "$work/MAPS/Missions" data/MAPS/Missions >&2; then
  echo "data/MAPS/Missions differs from what $tool writes; run make mission-data to update" >&2
  exit 1
fi
echo "mission battle data is up to date"
