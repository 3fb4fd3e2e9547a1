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

# A pair of UDP ports on 127.0.0.1 that nothing holds, for the host's and the client's peer.
free_port_pair() {
    python3 - "$$" <<'PY'
import socket, sys
def free(port):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False
start = int(sys.argv[1]) % 5000
for i in range(5000):
    port = 40000 + 2 * ((start + i) % 5000)
    if free(port) and free(port + 1):
        print(port)
        break
PY
}

# Waits up to $2 seconds for a line matching $3 in the file $1.
wait_for_line() {
    n=0
    while ! grep -q "$3" "$1" 2>/dev/null; do
        n=$((n + 1))
        [ "$n" -gt $(($2 * 10)) ] && return 1
        sleep 0.1
    done
}

# Starts the host and the client of a network battle of $2 frames in the background, each on
# its own copy of the data, with its output in $work/$1-host.txt and $work/$1-client.txt; $3,
# when given, is the system switch of both sides (repSys by default), and $4 a command that
# changes each copy of the data first.
start_network_battle() {
    VARANDELS_NET_PORT=$(free_port_pair)
    export VARANDELS_NET_PORT VARANDELS_DISCOVERY_ADDRESS=127.0.0.1
    host_dir=$(fresh "$1-host") client_dir=$(fresh "$1-client")
    switch=${3-repSys}
    if [ -n "${4-}" ]; then
        "$4" "$host_dir" && "$4" "$client_dir" || fail "the data could not be changed"
    fi
    timeout 300 "$host" --headless --frame-ms 20 --frames "$2" --seed 5 --data "$host_dir" --host $switch --hash-every 250 \
        >"$work/$1-host.txt" 2>&1 &
    host_pid=$!
    # The client's own process, so that a signal reaches it; it gives up when the host is gone.
    "$host" --headless --frame-ms 20 --frames "$2" --seed 6 --data "$client_dir" \
        --join 127.0.0.1 $switch --hash-every 250 >"$work/$1-client.txt" 2>&1 &
    client_pid=$!
}

# Whether the two sides of a network battle named NAME came to the same states: the same end hash,
# and the same hash at every frame both printed one for. A client runs all the frames it has been
# sent in one call, so a frame the host printed may pass on the client inside a call (and a
# progress line every 10 s may come some frames later there): only frames both printed compare.
same_network_states() {
    for side in host client; do
        grep '^varandels: end: state hash' "$work/$1-$side.txt" >"$work/$1-$side.end"
        # A client counts its own frames until the host's first one comes; from then on the
        # counts are the host's.
        awk '/^varandels: frame [0-9]*: state hash / {
                n = substr($3, 1, length($3) - 1) + 0
                if (n <= last) kept = ""
                kept = kept n " " $6 "\n"; last = n
            }
            END { printf "%s", kept }' "$work/$1-$side.txt" | sort >"$work/$1-$side.frames"
    done
    [ "$(wc -l <"$work/$1-host.end")" -eq 1 ] || fail "no state hash at the end"
    cmp -s "$work/$1-host.end" "$work/$1-client.end" || fail "the two sides' end hashes differ"
    join "$work/$1-host.frames" "$work/$1-client.frames" >"$work/$1.common"
    [ -s "$work/$1.common" ] || fail "no frame with a state hash on both sides"
    if awk '$2 != $3 { bad = 1 } END { exit !bad }' "$work/$1.common"; then
        fail "the two sides' state hashes differ: $(awk '$2 != $3 { print "frame " $1; exit }' "$work/$1.common")"
    fi
}

# The demo set-up of a data copy made a battle of three: the two peers' players 0 and 1 (side
# 0's forms twice, the second line further back and without the hero) against the computer
# player 2 (side 1's forms and battle AI), without the two-player scripts.
three_player_setup() {
    awk -F= '
        /^Player0/ { print; copy = "Player1" substr($0, 8); if ($0 !~ /HeroName=/) ally[++n] = copy; next }
        /^Player1/ { print "Player2" substr($0, 8); next }
        /^(Script0|ScriptNum|PlayerNum)=/ { next }
        { print }
        END {
            for (i = 1; i <= n; ++i) {
                if (ally[i] ~ /PositionY=/) { split(ally[i], kv, "="); ally[i] = kv[1] "=" (kv[2] - 500) }
                print ally[i]
            }
            print "PlayerNum=3"; print "ScriptNum=0"
        }' "$1/MAPS/Demo.cfg" |
        sed -e 's/^Player0Enemy0=.*/Player0Enemy0=2/' -e 's/^Player1Enemy0=.*/Player1Enemy0=2/' \
            -e 's/^Player1Name=.*/Player1Name=Allies/' -e 's/^Player2Enemy0=.*/Player2Enemy0=0/' \
            -e 's/^Player2EnemyNum=.*/Player2EnemyNum=2\nPlayer2Enemy1=1/' >"$1/MAPS/Demo3.cfg"
    set_level "$1" Level0MapFile 'MAPS\\Demo3.cfg'
}

# How many lines of the system log of a side's data copy hold the text.
log_count() {
    grep -c "$2" "$1/Logs/system.log" || true
}

case $case_name in
help)
    out=$("$host" --help) || fail "--help exits $?"
    echo "$out" | grep -q '^usage: varandels' || fail "--help prints no usage"
    echo "$out" | grep -q -- '--seed N' || fail "--help names no --seed"
    echo "$out" | grep -q 'repSys' || fail "--help names no system switch"
    for option in '--host' '--join ADDRESS' '--verbose' '--campaign TYPE' '--campaign-load NAME' '--no-campaign'; do
        echo "$out" | grep -q -- "$option" || fail "--help names no $option"
    done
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
    echo "$out" | grep '^varandels: 10 s: ' | grep -q 'Crusaders [0-9]* VP, [0-9]* of 4 locations, AI [a-z]*, [0-9]* armies; Saracens' ||
        fail "no victory points, AI mode and armies every 10 s: $out"
    "$host" --headless --frame-ms 20 --frames 500 --seed 3 --data "$dir" 2>/dev/null || fail "a frame limit exits $?"
    ;;
mission)
    # After the battle, mission 01's test battle with the human's recorded orders to the win
    # script's verdict: its messages by text number and its objectives' states as they change.
    dir=$(fresh mission)
    out=$(VARANDELS_LOG_ALL=1 "$host" --headless --frame-ms 20 --frames 500 --seed 3 --data "$dir" --mission 1 2>&1)
    rc=$?
    [ "$rc" -eq 0 ] || fail "the mission run exits $rc: $out"
    for line in '^varandels: the battle of mission 1 started with its recorded orders$' \
        '^varandels: objective: main objective, title text 2936, open$' \
        '^varandels: objective: side objective of kind 29, open$' \
        '^varandels: mission: PlayCameraScript CameraScripts//m01_1.KSCF 0:3021$' \
        '^varandels: mission: ShowMessage [0-9]* -\{0,1\}[0-9]* [0-9]*$' \
        "^varandels: the mission's verdict: won by [A-Za-z]* after [0-9]* s$" \
        '^varandels: objective at the end: main objective, title text [0-9]*, \(accomplished\|failed\|open\)$' \
        '^varandels: objective at the end: side objective of kind 29, '; do
        echo "$out" | grep -q "$line" || fail "no line $line: $out"
    done
    # The knights' ride to the mercenaries comes from the mission's system replay.
    grep -a -q '_AddCommandToQueue Location: 500, 0$' "$dir/Logs/system.log" || fail "the recorded orders were not played"
    # Mission 15 (after the campaign) has no battle; a mission is named by its index alone.
    out=$("$host" --headless --frame-ms 20 --frames 5 --data "$dir" --mission 15 2>&1)
    [ $? -ne 0 ] || fail "a mission without a battle exits 0"
    echo "$out" | grep -q '^varandels: error: the battle of mission 15 could not be started' ||
        fail "no line for the mission without a battle: $out"
    out=$("$host" --headless --frame-ms 20 --frames 5 --data "$dir" --mission Mission01 2>&1)
    [ $? -ne 0 ] || fail "a mission given by name exits 0"
    echo "$out" | grep -q 'mission needs a whole number' || fail "no line for the mission given by name: $out"
    ;;
campaign)
    # The main job's campaign: a new campaign led by the hero of unit type 24, mission 00's battle
    # won with the recorded orders, the turn of the first victory, the save read back as saved,
    # mission 01's battle with the campaign's forms in its slots, then the demo battle. Two runs
    # with one seed print the same lines (but for the speed). Its options are fresh, as the main
    # job's: the machine level sets the forms' sizes. The two runs go side by side, each on a data
    # copy and options of its own, so that a slow build still ends in time.
    for run in 1 2; do
        run_dir=$(fresh campaign-$run)
        rm -rf "$run_dir/SaveGame"
        rm -f "$work/campaign-registry-$run.ini"
        VARANDELS_REGISTRY="$work/campaign-registry-$run.ini" "$host" --headless --frame-ms 20 --game-seconds 600 \
            --seed 1 --data "$run_dir" --campaign 24 >"$work/campaign-$run.txt" 2>&1 &
        eval "pid_$run=$!"
    done
    for run in 1 2; do
        eval "wait \$pid_$run" || fail "run $run exits non-zero: $(cat "$work/campaign-$run.txt")"
        grep -v 'wall seconds\|data folder' "$work/campaign-$run.txt" >"$work/campaign-$run.lines"
    done
    dir="$work/campaign-1"
    export VARANDELS_REGISTRY="$work/campaign-registry-1.ini"
    cmp -s "$work/campaign-1.lines" "$work/campaign-2.lines" || fail "two runs with one seed differ"
    out=$(cat "$work/campaign-1.lines")
    has() {
        echo "$out" | grep -q "$1" || fail "no line $1: $out"
    }
    has '^varandels: game constructed (command line "NoDeploy")$'
    has '^varandels: campaign: a new campaign led by the hero of unit type 24; its first management$'
    has '^varandels: campaign: mission index 0, gold 300, faith 6, rating [0-9]*, main hero of unit type 24; 6 forms in service, 0 in reserve$'
    has '^varandels: campaign: form 0 in service: unit type 49, 16 soldiers, rank 0, experience 0, captain of unit type 24$'
    has '^varandels: campaign: fraction 3: influence [0-9]*, '
    # Mission 00's three slots take the first three of the six forms.
    first=$(echo "$out" | sed -n "/battle of mission 0 started/,/mission's verdict/p")
    [ "$(echo "$first" | grep -c '^varandels: slot: ')" -eq 3 ] || fail "not three slots in mission 00: $first"
    echo "$first" | grep -q "^varandels: slot: the battle's form 0 is the campaign's form 0 in service: unit type 49, .*captain of unit type 24$" ||
        fail "the hero's form is not in the first slot: $first"
    echo "$first" | grep -q "^varandels: the mission's verdict: won by Crusaders after [0-9]* s$" || fail "mission 00 not won: $first"
    echo "$first" | grep -q '^varandels: [0-9]* s: .*AI [a-z]*, [0-9]* armies; state hash [0-9a-f]*$' ||
        fail "no 10 s lines with the computer's AI and the state hash: $first"
    echo "$first" | grep -q '^varandels: mission: ' || fail "no script messages: $first"
    # The turn: mission index 1, the first victory's rules (nobody dead, experience gained).
    turn=$(echo "$out" | sed -n '/turn after the battle of mission 0$/,/saved the campaign/p')
    echo "$turn" | grep -q '^varandels: turn: gold +[0-9]* (300 to [0-9]*), rating +[0-9]* .*, mission index 0 to 1$' ||
        fail "no turn to mission 1: $turn"
    echo "$turn" | grep -q '^varandels: turn: form [0-9]*: soldiers +0 .*, experience +[1-9]' || fail "no experience gained: $turn"
    if echo "$turn" | grep -q 'soldiers -'; then fail "the first victory counted the dead: $turn"; fi
    echo "$turn" | grep -q '^varandels: campaign: mission index 1, ' || fail "no report after the turn: $turn"
    has '^varandels: saved the campaign as "MainJob" ([0-9]* bytes) and loaded it into a fresh campaign state: the state read back equals the state saved (campaign hash [0-9a-f]*); stored again, the save has the same bytes$'
    [ -s "$dir/SaveGame/MainJob.sav" ] || fail "no campaign save under SaveGame"
    if [ -e "$dir/SaveGame/MainJob_again.sav" ]; then fail "the second store was left"; fi
    second=$(echo "$out" | sed -n '/battle of mission 1 started/,/turn after the battle of mission 1$/p')
    echo "$second" | grep -q "^varandels: slot: the battle's form 0 is the campaign's form 0 in service: unit type 49, .*captain of unit type 24$" ||
        fail "mission 01 has not the campaign's hero form in its first slot: $second"
    echo "$second" | grep -q "^varandels: \(the mission's verdict: won by [A-Za-z]* after\|the mission has no verdict at the time limit of 600\) " ||
        fail "no verdict line of mission 01: $second"
    echo "$out" | grep -q '^varandels: battle started from "MAPS\\Demo.cfg"$' || fail "no demo battle after the campaign: $out"
    has 'as without the load$'
    [ "$(echo "$out" | grep -c '^varandels: error')" -eq 0 ] || fail "error lines: $out"

    # The save continues: management at mission 01 with the report as stored.
    # Its battles stop at 20 s of game time and the demo battle after 100 frames.
    out=$("$host" --headless --frame-ms 20 --game-seconds 20 --frames 100 --seed 1 --data "$dir" --campaign-load MainJob 2>&1)
    [ $? -eq 0 ] || fail "the load run exits non-zero: $out"
    echo "$out" | grep -q '^varandels: campaign: loaded from "SaveGame/MainJob.sav"; management$' || fail "no load line: $out"
    stored=$(sed -n '/turn after the battle of mission 0$/,/saved the campaign/p' "$work/campaign-1.lines" |
        grep '^varandels: campaign: ')
    loaded=$(echo "$out" | grep '^varandels: campaign: ' | sed 1d | head -n "$(echo "$stored" | wc -l)")
    [ "$stored" = "$loaded" ] || fail "the loaded campaign's report differs: $stored / $loaded"
    echo "$out" | grep -q '^varandels: the battle of mission 1 started from management' || fail "no battle after the load: $out"

    # A truncated save: one line, a non-zero exit code, the save left as it was.
    head -c 1000 "$dir/SaveGame/MainJob.sav" >"$dir/SaveGame/Cut.sav"
    before=$(cd "$dir" && find . -type f ! -path './Logs/*' | sort | xargs md5sum)
    out=$("$host" --headless --frame-ms 20 --seed 1 --data "$dir" --campaign-load Cut 2>&1)
    [ $? -ne 0 ] || fail "a truncated save exits 0"
    [ "$(echo "$out" | grep -c '^varandels: error')" -eq 1 ] || fail "not one error line: $out"
    echo "$out" | grep -q '^varandels: error: the campaign save "SaveGame/Cut.sav" is missing or could not be loaded' ||
        fail "no line for the truncated save: $out"
    after=$(cd "$dir" && find . -type f ! -path './Logs/*' | sort | xargs md5sum)
    [ "$before" = "$after" ] || fail "a failed load wrote files"
    ;;
campaign-refused)
    # Names that could leave the save folder, a missing save and a type without a roster hero:
    # one line and a non-zero exit code each, and nothing written.
    dir=$(fresh campaign-refused)
    before=$(cd "$dir" && find . | sort)
    long=$(printf 'a%.0s' $(seq 65))
    for name in 'a/b' '..' '../x' 'a\b' "$long" 'x.sav' ''; do
        out=$("$host" --headless --frame-ms 20 --data "$dir" --campaign-load "$name" 2>&1)
        [ $? -ne 0 ] || fail "the name '$name' exits 0"
        [ "$(echo "$out" | wc -l)" -eq 1 ] || fail "not one line for '$name': $out"
        echo "$out" | grep -q 'is refused: letters, digits and _ only, at most 64$' || fail "no refusal for '$name': $out"
    done
    [ "$before" = "$(cd "$dir" && find . | sort)" ] || fail "a refused name wrote files"
    if "$host" --headless --frame-ms 20 --data "$dir" --campaign-load "$(printf 'a%.0s' $(seq 64))" 2>&1 |
        grep -q 'is refused'; then
        fail "a name of 64 letters is refused"
    fi
    out=$("$host" --headless --frame-ms 20 --data "$dir" --campaign-load Nosuch 2>&1)
    [ $? -ne 0 ] || fail "a missing save exits 0"
    [ "$(echo "$out" | grep -c '^varandels: error')" -eq 1 ] || fail "not one error line for a missing save: $out"
    echo "$out" | grep -q '^varandels: error: the campaign save "SaveGame/Nosuch.sav" is missing' || fail "no line for the missing save: $out"
    out=$("$host" --headless --frame-ms 20 --data "$dir" --campaign 9999 2>&1)
    [ $? -ne 0 ] || fail "a type without a roster hero exits 0"
    [ "$(echo "$out" | grep -c '^varandels: error')" -eq 1 ] || fail "not one error line for type 9999: $out"
    echo "$out" | grep -q '^varandels: error: no campaign starts with the hero of unit type 9999' || fail "no line for type 9999: $out"
    out=$("$host" --headless --frame-ms 20 --data "$dir" --campaign 24 --host 2>&1)
    [ $? -ne 0 ] || fail "a campaign in a network game exits 0"
    echo "$out" | grep -q 'a campaign is not played in a network game' || fail "no line for the network campaign: $out"
    # The last of the campaign options counts: --no-campaign plays the battle alone.
    out=$("$host" --headless --frame-ms 20 --frames 50 --data "$dir" --campaign 24 --no-campaign 2>&1)
    [ $? -eq 0 ] || fail "--no-campaign exits non-zero: $out"
    if echo "$out" | grep -q 'campaign:'; then fail "--no-campaign played a campaign: $out"; fi
    ;;
user-registry)
    # The main job's lines do not depend on the user's own options, even one that sets another
    # machine level: it runs on a registry of its own.
    run_main="$(dirname "$0")/../scripts/run-main.sh"
    build=$(dirname "$(dirname "$host")")
    user="$work/user-registry-home"
    mkdir -p "$user/varandels"
    printf '[Software\\Kelvane Games\\Varandels\\Options]\n"MachineLevel"=dword:00000001\n' \
        >"$user/varandels/registry.ini"
    plain=$(env -u VARANDELS_REGISTRY XDG_CONFIG_HOME="$work/user-registry-none" \
        bash "$run_main" "$build" "$(fresh user-registry-plain)" --frames 300 2>&1) || fail "the plain run exits $?: $plain"
    own=$(env -u VARANDELS_REGISTRY XDG_CONFIG_HOME="$user" \
        bash "$run_main" "$build" "$(fresh user-registry-own)" --frames 300 2>&1) || fail "the user's run exits $?: $own"
    # Only the data folder's name and the wall time may differ.
    [ "$(echo "$plain" | grep -v 'wall second\|data folder')" = "$(echo "$own" | grep -v 'wall second\|data folder')" ] ||
        fail "a user's registry changes the main job's lines"
    echo "$plain" | grep -q "^varandels: the mission's verdict: " || fail "no mission verdict: $plain"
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
network)
    # Two processes play the demo battle over 127.0.0.1 and arrive at the same state.
    start_network_battle network 600
    wait "$client_pid"
    client_rc=$?
    wait "$host_pid"
    host_rc=$?
    cat "$work/network-host.txt" "$work/network-client.txt" >&2
    [ "$host_rc" -eq 0 ] || fail "the host exits $host_rc"
    [ "$client_rc" -eq 0 ] || fail "the client exits $client_rc"
    for side in host client; do
        grep -q '^varandels: both sides are ready: the network battle starts$' "$work/network-$side.txt" ||
            fail "the $side passed no lobby"
        grep -q '^varandels: 600 frames, 12.0 game seconds' "$work/network-$side.txt" || fail "the $side ran other frames"
    done
    same_network_states network
    ;;
network-ai)
    # The two peers' players stand against a computer player: each peer runs its battle AI in
    # the same steps and carries out its orders itself, so no order goes over the net and the
    # states stay the same.
    export VARANDELS_LOG_ALL=1
    start_network_battle network-ai 1500 "" three_player_setup
    wait "$client_pid"
    client_rc=$?
    wait "$host_pid"
    host_rc=$?
    cat "$work/network-ai-host.txt" "$work/network-ai-client.txt" >&2
    [ "$host_rc" -eq 0 ] || fail "the host exits $host_rc"
    [ "$client_rc" -eq 0 ] || fail "the client exits $client_rc"
    for side in host client; do
        grep -q '^varandels: 1500 frames, 30.0 game seconds' "$work/network-ai-$side.txt" || fail "the $side ran other frames"
        grep -q '^varandels: 10 s: .*Saracens [0-9]* VP, .* AI [a-z]*, [1-9][0-9]* armies' \
            "$work/network-ai-$side.txt" || fail "the $side's computer commands no armies"
        log="$work/network-ai-$side"
        sent=$(log_count "$log" 'Uj parancs elkuldve') received=$(log_count "$log" 'Uj parancs fogadva')
        executed=$(log_count "$log" 'Command executing')
        echo "the $side sent $sent orders, received $received and carried out $executed" >&2
        [ "$sent" -eq 0 ] || fail "the $side sent $sent of the computers' orders"
        [ "$received" -eq 0 ] || fail "the $side received $received orders"
        eval "${side}_executed=$executed"
    done
    [ "$host_executed" -gt 10 ] || fail "the computer gave only $host_executed orders"
    [ "$host_executed" -eq "$client_executed" ] ||
        fail "the host carried out $host_executed orders, the client $client_executed"
    [ "$(grep -c ' s: .*state hash' "$work/network-ai-host.txt")" -ge 3 ] || fail "not a state hash every 10 s"
    same_network_states network-ai
    ;;
network-lost)
    # A client that stops answering ends the host's battle as a lost connection.
    start_network_battle network-lost 30000
    wait_for_line "$work/network-lost-client.txt" 120 '^varandels: 0 s:' || fail "the battle did not start"
    sleep 2
    kill -STOP "$client_pid"
    wait "$host_pid"
    host_rc=$?
    kill -CONT "$client_pid"
    wait "$client_pid"
    client_rc=$?
    cat "$work/network-lost-client.txt" >&2
    cat "$work/network-lost-host.txt" >&2
    [ "$host_rc" -ne 0 ] || fail "the host exits 0"
    [ "$host_rc" -ne 124 ] || fail "the host did not notice"
    grep -q '^varandels: error: the connection to the other side was lost after [0-9]* s of game time; the battle is given up$' \
        "$work/network-lost-host.txt" || fail "the host gives no line for the lost connection"
    [ "$client_rc" -ne 0 ] || fail "the client of a lost connection exits 0"
    ;;
network-refused)
    # A join address that is not an IPv4 address is refused before anything is sent.
    dir=$(fresh network-refused)
    out=$("$host" --headless --frames 5 --data "$dir" --join no.such.host 2>&1)
    [ $? -ne 0 ] || fail "a bad address exits 0"
    echo "$out" | grep -q '^varandels: error: cannot join "no.such.host"' || fail "no line for the address: $out"
    out=$("$host" --host --join 127.0.0.1 2>&1)
    [ $? -ne 0 ] || fail "--host with --join exits 0"
    echo "$out" | grep -q 'exclude each other' || fail "no line for --host with --join: $out"
    ;;
*)
    fail "no case $case_name"
    ;;
esac
