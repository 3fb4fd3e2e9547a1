#!/usr/bin/env bash
# The committed model files (tests/models/data/) must be what the tool writes today, byte for
# byte. Usage: check-model-data.sh BUILD_DIR   (update: BUILD_DIR/tools/make_model_data tests/models/data)
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-build/asan}/tools/make_model_data"
work=$(mktemp -d /tmp/varandels-models-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
while read -r file; do
  if ! cmp -s "$work/$file" "tests/models/data/$file"; then
    echo "tests/models/data/$file differs from what $tool writes; run $tool tests/models/data to update" >&2
    status=1
  fi
done < <("$tool" "$work")
[ "$status" -eq 0 ] && echo "model data is up to date"
exit "$status"
