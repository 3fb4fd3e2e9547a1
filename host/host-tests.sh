#!/bin/sh
# The host's command line and exit codes, each case on a fresh copy of the demo data.
#     host-tests.sh CASE HOST DATA WORK
set -u
case_name=$1 host=$2 data=$3 work=$4

fresh() {
    rm -rf "$work/$1" && cp -r "$data" "$work/$1" && echo "$work/$1"
}

# Sets KEY=VALUE in the start-up configuration of a data copy.
set_level() {
    sed -i "s|^$2=.*|$2=$3|" "$1/Configuration/startup.cfg"
}

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

case $case_name in
help)
    out=$("$host" --help) || fail "--help exits $?"
    echo "$out" | grep -q '^usage: varandels' || fail "--help prints no usage"
    echo "$out" | grep -q -- '--seed N' || fail "--help names no --seed"
    echo "$out" | grep -q 'repSys' || fail "--help names no system switch"
    ;;
unknown)
    out=$("$host" --bogus 2>&1 >/dev/null)
    rc=$?
    [ "$rc" -eq 2 ] || fail "--bogus exits $rc"
    echo "$out" | grep -q '^varandels: unknown option --bogus' || fail "no line for --bogus"
    echo "$out" | grep -q '^usage: varandels' || fail "--bogus prints no usage"
    [ -z "$("$host" --bogus 2>/dev/null)" ] || fail "--bogus prints to standard output"
    ;;
seed)
    # Two runs with one seed and a fixed frame time print the same state hashes.
    dir=$(fresh seed)
    for run in 1 2; do
        "$host" --headless --frame-ms 20 --frames 1000 --seed 7 --data "$dir" repSys 2>"$work/seed-$run.txt" ||
            fail "run $run exits $?"
        grep 'state hash' "$work/seed-$run.txt" >"$work/seed-$run.hashes"
    done
    grep -q '^varandels: random seed 7$' "$work/seed-1.txt" || fail "the seed is not printed"
    [ "$(grep -c ' s: .*state hash' "$work/seed-1.hashes")" -eq 2 ] || fail "no state hash every 10 s"
    cmp -s "$work/seed-1.hashes" "$work/seed-2.hashes" || fail "two runs with one seed differ"
    "$host" --headless --frames 1 --data "$dir" 2>&1 | grep -q '^varandels: random seed [0-9]* (the clock.s)$' ||
        fail "the clock's seed is not printed"
    ;;
undecided)
    # A battle nobody has won at the time limit is a failed run, with one line saying so; the
    # frame limit is the caller's choice and no failure. Each 10 s line shows both sides.
    dir=$(fresh undecided)
    out=$("$host" --headless --frame-ms 20 --game-seconds 10 --seed 3 --data "$dir" 2>&1)
    rc=$?
    [ "$rc" -ne 0 ] || fail "an undecided battle exits 0"
    [ "$(echo "$out" | grep -c 'error')" -eq 1 ] || fail "not one error line: $out"
    echo "$out" | grep -q '^varandels: error: the battle is undecided at the time limit of 10 s' ||
        fail "no line for the undecided battle: $out"
    echo "$out" | grep '^varandels: 10 s: ' | grep -q 'Crusaders [0-9]* VP, [0-9]* of 5 locations, AI [a-z]*, [0-9]* armies; Saracens' ||
        fail "no victory points, AI mode and armies every 10 s: $out"
    "$host" --headless --frame-ms 20 --frames 500 --seed 3 --data "$dir" 2>/dev/null || fail "a frame limit exits $?"
    ;;
missing-map)
    dir=$(fresh missing-map)
    set_level "$dir" Level0HaloFileName Missing.KTF
    out=$("$host" --headless --frames 5 --frame-ms 20 --data "$dir" 2>&1)
    rc=$?
    [ "$rc" -ne 0 ] || fail "a missing map exits 0"
    [ "$(echo "$out" | grep -c 'error')" -eq 1 ] || fail "not one error line: $out"
    echo "$out" | grep -q '^varandels: error: the map could not be loaded' || fail "no line for the map: $out"
    ;;
refused-setup)
    dir=$(fresh refused-setup)
    set_level "$dir" Level0MapFile 'MAPS\Missing.cfg'
    out=$("$host" --headless --frames 5 --frame-ms 20 --data "$dir" 2>&1)
    rc=$?
    [ "$rc" -ne 0 ] || fail "a refused set-up exits 0"
    [ "$(echo "$out" | grep -c 'error')" -eq 1 ] || fail "not one error line: $out"
    echo "$out" | grep -q '^varandels: error: the battle set-up was refused' || fail "no line for the set-up: $out"
    ;;
*)
    fail "no case $case_name"
    ;;
esac
