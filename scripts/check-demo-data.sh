#!/usr/bin/env bash
# The committed demo battlefield must be what the tool writes today, byte for byte.
# Usage: check-demo-data.sh BUILD_DIR   (update: make_demo_battlefield data/MAPS/Demo)
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-build/asan}/tools/make_demo_battlefield"
work=$(mktemp -d /tmp/varandels-demo-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$tool" "$work" >/dev/null
status=0
for name in Demo.KTF Level.KLD; do
  if ! cmp -s "$work/$name" "data/MAPS/Demo/$name"; then
    echo "data/MAPS/Demo/$name differs from what $tool writes; run it with data/MAPS/Demo to update" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "demo battlefield data is up to date"
exit $status
