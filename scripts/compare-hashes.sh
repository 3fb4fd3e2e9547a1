#!/usr/bin/env bash
# The g++ release build and the clang build must play the same battles: both are built, the
# host plays the demo battle headless with one seed and a fixed frame time in each, printing the
# state hash every 100 frames, and the deterministic test battles log theirs
# (VARANDELS_HASH_LOG); any difference fails the run with the first frames that differ.
# Usage: compare-hashes.sh [SEED]   (1 by default; GAME_SECONDS, 600 by default, bounds the battle)
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${1:-1}
game_seconds=${GAME_SECONDS:-600}
builds=(release clang)
targets=(varandels_host test_battle test_forces test_core test_physics)
work=$(mktemp -d /tmp/varandels-hashes-XXXXXX)
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} VARANDELS_DISCOVERY_ADDRESS=127.0.0.1

for preset in "${builds[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "${JOBS:-4}" --target "${targets[@]}" >/dev/null
done

# The demo battle on a copy of the data (its logs stay out of the sources), to its end or the
# frame limit: a battle still undecided then is no failure here, only a difference is.
demo() {
  local preset=$1 out=$work/$1-demo.txt
  rm -rf "$work/data" && cp -r data "$work/data"
  "build/$preset/host/varandels" --headless --frame-ms 20 --frames $((game_seconds * 50)) --seed "$seed" \
    --hash-every 100 --data "$work/data" 2>"$out" ||
    { tail -5 "$out" >&2; echo "the $preset build's demo battle failed" >&2; exit 2; }
  grep -E '^varandels: (frame [0-9]+: state hash|end: state hash|saved the battle)' "$out" >"$work/$preset-demo.hashes"
  grep -q '^varandels: end: state hash' "$work/$preset-demo.hashes" ||
    { echo "the $preset build's demo battle printed no state hash" >&2; exit 2; }
}

tests() {
  local preset=$1
  export VARANDELS_HASH_LOG=$work/$preset-tests.hashes
  "build/$preset/tests/test_battle" --gtest_brief=1 --gtest_filter='WholeBattleTest.*:AIBattleDeterminismTest.*' >/dev/null
  "build/$preset/tests/test_forces" --gtest_brief=1 --gtest_filter='MeleeBattleTest.*:ArcheryDuelTest.*' >/dev/null
  "build/$preset/tests/test_core" --gtest_brief=1 --gtest_filter='CoreDeterminism.*' >/dev/null
  "build/$preset/tests/test_physics" --gtest_brief=1 --gtest_filter='CatapultPhysicsBattle.*' >/dev/null
  unset VARANDELS_HASH_LOG
  [ -s "$work/$preset-tests.hashes" ] || { echo "the $preset build's tests logged no hashes" >&2; exit 2; }
}

for preset in "${builds[@]}"; do
  demo "$preset"
  tests "$preset"
done

status=0
for what in demo tests; do
  a=$work/${builds[0]}-$what.hashes b=$work/${builds[1]}-$what.hashes
  if cmp -s "$a" "$b"; then
    echo "$what: the ${builds[0]} and ${builds[1]} builds give the same $(wc -l <"$a") state hashes"
  else
    echo "$what: the ${builds[0]} and ${builds[1]} builds differ, first at:" >&2
    diff "$a" "$b" | head -20 >&2
    status=1
  fi
done
[ $status -eq 0 ] && grep -h 'frames, .* game seconds' "$work"/*-demo.txt | sed 's/^varandels: /demo (seed '"$seed"'): /'
exit $status
