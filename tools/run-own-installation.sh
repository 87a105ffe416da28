#!/usr/bin/env bash
# An operator's own installation, end to end, as docs/operator-guide.md tells
# it: `cmake --install` into a prefix of its own, the installed programs, an
# installation in another folder with another PLC port and a job "Mueller"
# made from bar and part files of its own. The job runs twice against the
# installed krvplc; after each run the produced-bar log and the parts' counts
# are checked; a third run finds the job complete, and after a reset it runs
# again. Usage: tools/run-own-installation.sh [BUILD_DIR] (default
# build/release, built already).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/plc-port.sh
source tools/plc-port.sh
build="${1:-build/release}"
work="$(mktemp -d)"
plc_pid=
cleanup() {
    [ -n "$plc_pid" ] && { kill "$plc_pid" 2>/dev/null || true; wait "$plc_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "run-own-installation: $*" >&2
    exit 1
}

# --- The installed programs run from their prefix.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
"$prefix/bin/krvplc" --help >/dev/null || fail "installed krvplc --help failed"
"$prefix/bin/krvplc" --version | grep -q '^krvplc ' || fail "installed krvplc --version printed no version"
"$prefix/bin/krvhost" --version | grep -q '^krvhost ' || fail "installed krvhost --version printed no version"
# krvplc's command-line faults, each with status 2 and its own words.
check_plc_usage() {
    local expect="$1"
    shift
    local status=0
    "$prefix/bin/krvplc" "$@" >/dev/null 2>"$work/plc-usage.err" || status=$?
    [ "$status" = 2 ] || fail "krvplc $* ended with $status, not 2"
    head -n 1 "$work/plc-usage.err" | grep -q -- "$expect" || fail "krvplc $*: $(head -n 1 "$work/plc-usage.err")"
}
check_plc_usage "port out of range" --port 99999
check_plc_usage "unknown option --bogus" --bogus
check_plc_usage "unknown option --bogus" --bogus 1
check_plc_usage "--port needs a value" --port
check_plc_usage "--part-ms takes a whole number" --part-ms x

# --- An installation of its own: a copy of the installed example in another
# folder, its profile database, and the example's job taken out.
site="$work/halle3"
cp -r "$prefix/share/krv/examples/krv" "$site"
bash "$prefix/share/krv/examples/profiledb/make-profiledb.sh" "$site/Database/profiles.db" >/dev/null
"$prefix/bin/krvhost" start --install "$site" >"$work/start.out" 2>&1 || {
    cat "$work/start.out" >&2
    fail "krvhost start on the copy failed"
}
mkdir -p "$work/example-job"
mv "$site"/Jobs/* "$site"/Bars/* "$site"/State/* "$work/example-job/"

# The job "Mueller": one bar of profile 101070.00 with two parts of its own,
# made from the example's files with other names, lengths and counts. A part
# is named by OptimizationNumber and Duplex_Number (BGE<5 digits>.<2 digits>).
make_part() {
    local duplex="$1" length="$2"
    sed -e "s/OptimizationNumber=\"[0-9]*\"/OptimizationNumber=\"7\"/" \
        -e "s/Duplex_Number=\"[0-9]*\"/Duplex_Number=\"$duplex\"/" \
        -e "s/ElementID=\"BGE00001\./ElementID=\"BGE00007./g" \
        -e "0,/ Length=\"[0-9.]*\"/s// Length=\"$length\"/" \
        -e "s/Is_Number=\"[0-9]*\"/Is_Number=\"0\"/" \
        -e "s/ReferenceValue=\"[0-9]*\"/ReferenceValue=\"2\"/" \
        -e "s/ObjectName=\"[^\"]*\"/ObjectName=\"Mueller\"/" \
        -e "s/ProjectNumber=\"[^\"]*\"/ProjectNumber=\"Mueller\"/" \
        "$work/example-job/BGE00001.01.xml" >"$site/Jobs/BGE00007.0$duplex.xml"
}
make_part 1 1200
make_part 2 1320
sed -e 's/Bar="BGE00001\.01"/Bar="BGE00007.01"/' -e 's/Bar="BGE00001\.02"/Bar="BGE00007.02"/' \
    -e '/Bar="BGE00001\.03"/d' -e 's/Information="[^"]*"/Information="Mueller Blendrahmen"/' \
    "$work/example-job/STAB_S00001.xml" >"$site/Bars/STAB_S00007.xml"
# Its status file: an empty one makes it a job of the installation; loading
# the job fills it and makes it the current job.
: >"$site/State/ST_Mueller"
"$prefix/bin/krvhost" job --install "$site" Mueller >"$work/job.out" 2>&1 || {
    cat "$work/job.out" >&2
    fail "krvhost job Mueller failed"
}
grep -q "2 part header(s)" "$work/job.out" || fail "the job does not list its two parts: $(grep part "$work/job.out")"
[ "$(cat "$site/State/AktuelleJobDatei.TXT")" = "Mueller.job" ] || fail "Mueller is not the current job"

# --- The PLC on a port of its own, named in the settings file.
"$prefix/bin/krvplc" --address 127.0.0.1 --port 0 --part-ms 500 \
    --clamps 450,1350,2250,3150,4050,4950,5850,6750 >"$work/krvplc.log" 2>&1 &
plc_pid=$!
port=$(plc_port_from_log "$work/krvplc.log")
[ -n "$port" ] || fail "krvplc did not start: $(cat "$work/krvplc.log")"
use_plc_port "$site/krv-settings.reg" "$port"

log="$site/Output/Produced_$(date +%y_%m_%d).prd"
# The run of the current job (no job named); $1: the parts' count after it,
# $2: the produced-bar log's part entries after it.
run_job() {
    local count="$1" entries="$2" status=0
    "$prefix/bin/krvhost" run --install "$site" >"$work/run.out" 2>"$work/run.err" || status=$?
    [ "$status" = 0 ] || {
        cat "$work/run.out" "$work/run.err" >&2
        fail "run $count ended with $status"
    }
    grep -q "2 part(s) booked" "$work/run.out" || fail "run $count did not book both parts"
    for part in BGE00007.01 BGE00007.02; do
        grep -q "Is_Number=\"$count\"" "$site/Jobs/$part.xml" ||
            fail "after run $count part $part has $(grep -o 'Is_Number="[0-9]*"' "$site/Jobs/$part.xml")"
    done
    [ -f "$log" ] || fail "no produced-bar log after run $count"
    python3 - "$log" "$entries" <<'EOF'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
entries = root.findall("./m_ProducedBarList/ProducedBar")
want = int(sys.argv[2])
if len(entries) != want or root.get("ProducedBar_Count") != str(want):
    sys.exit(f"produced-bar log: {len(entries)} part entries (count {root.get('ProducedBar_Count')}), not {want}")
seen = set()
for e in entries:
    if e.get("Job") != "Mueller":
        sys.exit(f"produced-bar log: {e.get('ElementName')} has Job={e.get('Job')!r}")
    key = (e.get("ElementName"), e.get("ElementCount"))
    if key in seen:
        sys.exit(f"produced-bar log: {key} twice")
    seen.add(key)
    if not e.get("TimeOfEndSignal"):
        sys.exit(f"produced-bar log: {key} has no end time")
EOF
}
run_job 1 2
run_job 2 4

# --- All parts produced: the job is complete, nothing runs, status 0.
status=0
"$prefix/bin/krvhost" run --install "$site" >"$work/run.out" 2>"$work/run.err" || status=$?
[ "$status" = 0 ] || {
    cat "$work/run.out" "$work/run.err" >&2
    fail "the run of the complete job ended with $status"
}
grep -q "job Mueller.job complete" "$work/run.out" || fail "the complete job is not said to be complete"
grep -q "start handshake" "$work/run.out" && fail "the complete job was started"

# --- Reset as the guide says: the parts' produced counts back to 0; the job
# then runs again and the log keeps the earlier pieces.
sed -i 's/Is_Number="[0-9]*"/Is_Number="0"/' "$site"/Jobs/BGE00007.0?.xml
run_job 1 4
echo "run-own-installation: passed"
