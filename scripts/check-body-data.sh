#!/usr/bin/env bash
# The committed body descriptions (data/Bodies/) must be what the tool writes today, byte for
# byte, and nothing more.
# Usage: check-body-data.sh BUILD_DIR   (update: make body-data)
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-build/asan}/tools/make_body_data"
work=$(mktemp -d /tmp/varandels-bodies-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$tool" "$work" >/dev/null
if ! diff -r "$work/Bodies" data/Bodies >&2; then
  echo "the body descriptions in data/Bodies/ differ from what $tool writes; run make body-data to update" >&2
  exit 1
fi
echo "body data is up to date"
