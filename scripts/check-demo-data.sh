#!/usr/bin/env bash
# The committed demo battlefield and demo battle must be what the tools write today, byte for byte.
# Usage: check-demo-data.sh BUILD_DIR   (update: make demo-data)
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
battle="${1:-build/asan}/tools/make_demo_battle"
"$battle" "$work" >/dev/null
for name in Demo.cfg DemoOrders.cfg Demo/Demo.sys Reference.cfg Reference/Reference.sys Reference2.cfg Reference/Reference2.sys \
  Reference4.cfg Reference/Reference4.sys Reference8.cfg Reference/Reference8.sys ReferenceAI.cfg \
  Demo8.cfg Mixed.cfg Mixed/Mixed.sys Mixed8.cfg Mixed/Mixed8.sys; do
  if ! cmp -s "$work/$name" "data/MAPS/$name"; then
    echo "data/MAPS/$name differs from what $battle writes; run it with data/MAPS to update" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "demo battlefield and battle data are up to date"
exit $status
