#!/usr/bin/env bash
# Runs the deterministic battles of two builds (e.g. g++ and clang) and compares the state
# hashes they log line by line; the first lines that differ are shown.
# Usage: compare-hashes.sh BUILD_A BUILD_B   (default build/release build/clang)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d /tmp/varandels-hashes-XXXXXX)
trap 'rm -rf "$work"' EXIT
run() {
  local build=$1 log=$2
  export VARANDELS_HASH_LOG=$log
  "$build/tests/test_battle" --gtest_brief=1 --gtest_filter='WholeBattleTest.*'
  "$build/tests/test_forces" --gtest_brief=1 --gtest_filter='MeleeBattleTest.*:ArcheryDuelTest.*'
  "$build/tests/test_core" --gtest_brief=1 --gtest_filter='CoreDeterminism.*'
  [ -s "$log" ] || { echo "$build logged no hashes" >&2; exit 2; }
}
a=${1:-build/release}
b=${2:-build/clang}
run "$a" "$work/a.txt"
run "$b" "$work/b.txt"
if cmp -s "$work/a.txt" "$work/b.txt"; then
  echo "$a and $b give the same $(wc -l <"$work/a.txt") state hashes"
  exit 0
fi
echo "$a and $b differ:" >&2
diff "$work/a.txt" "$work/b.txt" | head -20 >&2
exit 1
