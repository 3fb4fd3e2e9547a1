#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds. Every
# input has its own time limit, every target starts from its seeds, and nothing is left behind:
# the working corpus and any crash files live in a temporary folder removed at the end (a
# crash file is copied to build/fuzz/crashes/ first, so it can be replayed).
set -euo pipefail
seconds=${1:-60}
per_input=${FUZZ_INPUT_TIMEOUT:-10}
cd "$(dirname "$0")/.."
ls fuzz/*.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
work=$(mktemp -d /tmp/varandels-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds="fuzz/seeds/${name#fuzz_}"
  if [ ! -d "$seeds" ] || [ -z "$(ls -A "$seeds")" ]; then
    echo "$name has no seeds in $seeds" >&2
    status=1
    continue
  fi
  corpus="$work/$name"
  mkdir -p "$corpus" "$work/artifacts-$name"
  echo "fuzzing $name for ${seconds}s"
  if ! (cd "$work" && "$OLDPWD/$target" -max_total_time="$seconds" -timeout="$per_input" -max_len=65536 \
          -artifact_prefix="$work/artifacts-$name/" -print_final_stats=1 "$corpus" "$OLDPWD/$seeds" 2>&1 | tail -n 15;
        exit "${PIPESTATUS[0]}"); then
    status=1
    mkdir -p build/fuzz/crashes
    cp -r "$work/artifacts-$name/." build/fuzz/crashes/ 2>/dev/null || true
    echo "$name failed; its inputs are in build/fuzz/crashes/" >&2
  fi
done
exit $status
