#!/usr/bin/env bash
# The committed mission battles (data/MAPS/Mission*, data/MAPS/Scenario*, data/Terepek/) must be
# what the tool writes today, byte for byte, and nothing more.
# Usage: check-mission-data.sh BUILD_DIR   (update: make mission-data)
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-build/asan}/tools/make_mission_data"
work=$(mktemp -d /tmp/varandels-missions-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$tool" "$work" >/dev/null
list() { (cd "$1" && find MAPS -maxdepth 1 -type f \( -name 'Mission*' -o -name 'Scenario*' \); find Terepek -type f) | sort; }
status=0
if ! diff <(list "$work") <(list data) >&2; then
  status=1
fi
while read -r file; do
  if [ -f "data/$file" ] && ! cmp -s "$work/$file" "data/$file"; then
    echo "data/$file differs" >&2
    status=1
  fi
done < <(list "$work")
if [ "$status" -ne 0 ]; then
  echo "the mission battles in data/ differ from what $tool writes; run make mission-data to update" >&2
  exit 1
fi
echo "mission battle data is up to date"
