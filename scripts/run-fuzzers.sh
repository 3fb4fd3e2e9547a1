#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds, as many
# side by side as half the cores (FUZZ_JOBS sets another number): the other half is left to
# whatever runs beside them, and every target still has its whole time. Every input has its own
# time limit, every target starts from its seeds, and nothing is left behind: the working
# corpus and any crash files live in a temporary folder removed at the end (a crash file is
# copied to build/fuzz/crashes/ first, so it can be replayed). A target's report is printed in
# one piece when it ends.
set -euo pipefail
seconds=${1:-60}
per_input=${FUZZ_INPUT_TIMEOUT:-10}
cores=$(nproc)
jobs=${FUZZ_JOBS:-$(( cores > 1 ? cores / 2 : 1 ))}
cd "$(dirname "$0")/.."
root=$PWD
ls fuzz/*.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$cores"
work=$(mktemp -d /tmp/varandels-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Runs one target in a folder of its own; its report goes to the terminal once it has ended.
fuzz_one() {
  local target=$1 seeds=$2 name max_len=65536
  name=$(basename "$target")
  # A target whose seeds are whole battles names its own input bound beside its seeds.
  [ -f "$seeds.max_len" ] && max_len=$(cat "$seeds.max_len")
  local run="$work/$name"
  mkdir -p "$run/corpus" "$run/artifacts"
  local status=0
  (cd "$run" && "$root/$target" -max_total_time="$seconds" -timeout="$per_input" -max_len="$max_len" \
       -artifact_prefix="$run/artifacts/" -print_final_stats=1 "$run/corpus" "$root/$seeds" \
       >"$run/log" 2>&1) || status=$?
  {
    echo "fuzzed $name for ${seconds}s"
    tail -n 15 "$run/log"
    if [ $status -ne 0 ]; then
      mkdir -p "$root/build/fuzz/crashes"
      cp -r "$run/artifacts/." "$root/build/fuzz/crashes/" 2>/dev/null || true
      echo "$name failed; its inputs are in build/fuzz/crashes/"
    fi
  } | flock "$work/print.lock" cat
  return $status
}

status=0
running=0
echo "fuzzing each target for ${seconds}s, $jobs at a time"
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds="fuzz/seeds/${name#fuzz_}"
  if [ ! -d "$seeds" ] || [ -z "$(ls -A "$seeds")" ]; then
    echo "$name has no seeds in $seeds" >&2
    status=1
    continue
  fi
  if [ $running -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$target" "$seeds" &
  running=$((running + 1))
done
while [ $running -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
