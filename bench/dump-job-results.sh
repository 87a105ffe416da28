#!/usr/bin/env bash
# Runs the job and the generation of "MPF0001" on a scratch copy of an
# installation and writes everything they produce into one text file: the
# printed lines, the status file, the NC programs and every other file that
# changed. Comparing two such files shows whether a change of the code
# changed any result.
#
#   bench/dump-job-results.sh BUILD_DIR INSTALL OUT_FILE
set -euo pipefail
export LC_ALL=C
if [ $# -ne 3 ]; then
    echo "usage: $0 BUILD_DIR INSTALL OUT_FILE" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
install=$(cd "$2" && pwd)
out=$3
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$install" "$scratch/krv"
if [ ! -e "$scratch/krv/Database/profiles.db" ]; then
    mkdir -p "$scratch/krv/Database"
    bash "$root/examples/profiledb/make-profiledb.sh" "$scratch/krv/Database/profiles.db" >/dev/null
fi
cp -R "$scratch/krv" "$scratch/before"
{
    for command in job generate; do
        echo "=== krvhost $command"
        "$build/host/krvhost" "$command" --install "$scratch/krv" 2>&1 | sed "s#$scratch#<install>#g" || echo "exit $?"
    done
    # krvhost's lock file names the process that held the installation last.
    rm -f "$scratch/krv/.krvhost.lock"
    echo "=== changed files"
    diff -rq "$scratch/before" "$scratch/krv" | sed "s#$scratch#<install>#g" || true
    for f in $(cd "$scratch/krv" && find . -type f | sort); do
        if ! cmp -s "$scratch/krv/$f" "$scratch/before/$f" 2>/dev/null; then
            echo "=== file $f"
            # The generation time in the NC program's header differs from run to run.
            sed -E 's/[0-9]{2}[.:][0-9]{2}[.:][0-9]{2,4}( [0-9]{2}:[0-9]{2}(:[0-9]{2})?)?/<time>/g' "$scratch/krv/$f" | cat -v
        fi
    done
} >"$out"
