#!/usr/bin/env bash
# Runs the example job ("krvhost run") against krvplc once for each of its
# faults, each striking at the program start, on a scratch copy of the
# example installation. A fault the link recovers from must leave the job
# complete with its part booked; a program that ends without its part, or
# that the PLC aborts at every start, must fail the run with its message and
# advice; a PLC whose replies stay lost while its program runs must fail the
# run saying that the parts' state is unknown and how to book a finished
# part; a PLC where nothing listens must fail the run at once, naming the
# address. No run may start the program twice, and every message of a run
# must say what it is about in words (tools/message_check.py).
# Needs a release build (tools/run-tests.sh or tools/run-example.sh).
# With fault switches as arguments (e.g. abort-start), only those run.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/plc-port.sh
source tools/plc-port.sh
krvhost=./build/release/host/krvhost
krvplc=./build/release/tools/krvplc
for exe in "$krvhost" "$krvplc"; do
    [ -x "$exe" ] || { echo "run-plc-faults: $exe is missing: build the release preset first" >&2; exit 1; }
done

work=build/release/plc-faults
rm -rf "$work"
mkdir -p "$work"
template="$work/template"
cp -R examples/krv "$template"
mkdir -p "$template/Database"
bash examples/profiledb/make-profiledb.sh "$template/Database/profiles.db" >/dev/null

plc_pid=
stop_plc() {
    if [ -n "$plc_pid" ]; then
        kill "$plc_pid" 2>/dev/null || true
        wait "$plc_pid" 2>/dev/null || true
        plc_pid=
    fi
}
trap stop_plc EXIT

failures=0
# One run: the fault switch, what is expected (booked, ended, refused) and
# the limit of the run in seconds.
run_one() {
    local fault=$1 expect=$2 limit=$3
    local dir="$work/${fault//:/-}"
    cp -R "$template" "$dir"
    local plc_log="$dir/krvplc.log" out="$dir/krvhost.log"
    "$krvplc" --address 127.0.0.1 --port 0 --part-ms 2000 --fault "$fault" \
        --clamps 450,1350,2250,3150,4050,4950,5850,6750 >"$plc_log" 2>&1 &
    plc_pid=$!
    local port
    port=$(plc_port_from_log "$plc_log")
    if [ -z "$port" ]; then
        echo "run-plc-faults: $fault: krvplc did not start" >&2
        cat "$plc_log" >&2
        failures=$((failures + 1))
        stop_plc
        return
    fi
    use_plc_port "$dir/krv-settings.reg" "$port"
    local status=0 start=$SECONDS
    timeout "$limit" "$krvhost" run --install "$dir" >"$out" 2>&1 || status=$?
    local took=$((SECONDS - start))
    stop_plc
    local why=
    case $expect in
    booked)
        [ "$status" -eq 0 ] || why="krvhost run failed ($status)"
        # The example's two magazine places each hold a part: the one
        # program machines both, and its end books both.
        grep -q '^run: booking: 2 part(s) booked' "$out" || why="${why:+$why; }not both parts booked"
        ;;
    ended)
        [ "$status" -eq 1 ] || why="krvhost run did not fail ($status)"
        grep -q 'The program ended without a finished part' "$out" || why="${why:+$why; }no message of the ended program"
        grep -q '^run: booking: 0 part(s) booked' "$out" || why="${why:+$why; }a part was booked"
        grep -q '^run: check the machine.s display' "$out" || why="${why:+$why; }no advice"
        grep -q '^  produced  *0 part(s) booked' "$out" || why="${why:+$why; }no summary"
        # The PLC was asked for the start once, and only once.
        grep -q '^krvplc: program started (1)' "$plc_log" || why="${why:+$why; }the program was not started"
        ;;
    unknown)
        [ "$status" -eq 1 ] || why="krvhost run did not fail ($status)"
        grep -q 'the state of the part(s) is unknown' "$out" || why="${why:+$why; }the unknown state is not said"
        grep -q '^run: check on the machine whether its program ran to the end' "$out" ||
            why="${why:+$why; }nothing to check is named"
        grep -q "^run: not booked: place 1: BGE00001.01, place 2: BGE00001.02" "$out" ||
            why="${why:+$why; }the unbooked parts are not named"
        grep -q '^run: a finished part: .*krvhost book --install' "$out" || why="${why:+$why; }no booking advice"
        grep -q '^run: booking: 0 part(s) booked' "$out" || why="${why:+$why; }a part was booked"
        ;;
    refused)
        [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || why="krvhost run did not fail at once ($status)"
        grep -q "nothing listens at 127.0.0.1:$port" "$out" || why="${why:+$why; }the address is not named"
        [ "$took" -le 15 ] || why="${why:+$why; }took ${took} s"
        ;;
    esac
    # Every message says what it is about in words: no error number 0, no
    # number without its text, no empty message.
    local unsaid
    if ! unsaid=$(python3 tools/message_check.py "$out"); then
        why="${why:+$why; }a message without words: ${unsaid}"
    fi
    if grep -q '^krvplc: program started (2)' "$plc_log"; then
        why="${why:+$why; }the program was started twice"
    fi
    if [ -n "$why" ]; then
        echo "run-plc-faults: $fault: FAILED: $why" >&2
        echo "--- krvhost" >&2
        cat "$out" >&2
        echo "--- krvplc" >&2
        cat "$plc_log" >&2
        failures=$((failures + 1))
    else
        echo "run-plc-faults: $fault: $expect (${took} s)"
    fi
}

runs=(short:booked checksum:booked split:booked silent:booked drop:booked refuse:booked
    abort:ended abort-start:ended refuse:always:refused
    # The replies lost from the first one while the program runs on (cut
    # short, or none at all with the connection kept), however many
    # telegrams a slow machine needed before the start.
    short:running+:unknown silent:running+:unknown)
for run in "${runs[@]}"; do
    fault=${run%:*} expect=${run##*:}
    if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qxF -- "$fault"; then
        continue
    fi
    limit=120
    [ "$expect" = refused ] && limit=60
    run_one "$fault" "$expect" "$limit"
done
if [ "$failures" -ne 0 ]; then
    echo "run-plc-faults: $failures run(s) failed" >&2
    exit 1
fi
echo "run-plc-faults: all runs as expected"
