#!/usr/bin/env bash
# The committed physics descriptions (data/Models/) must be what the tool writes today, byte for
# byte. Usage: check-physics-data.sh BUILD_DIR   (update: BUILD_DIR/tools/make_physics_data data)
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-build/asan}/tools/make_physics_data"
work=$(mktemp -d /tmp/varandels-physics-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
while read -r file; do
  if ! cmp -s "$work/$file" "data/$file"; then
    echo "data/$file differs from what $tool writes; run $tool data to update" >&2
    status=1
  fi
done < <("$tool" "$work")
[ "$status" -eq 0 ] && echo "physics data is up to date"
exit "$status"
