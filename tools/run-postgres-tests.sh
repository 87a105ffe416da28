#!/usr/bin/env bash
# The profile database on a PostgreSQL server, through the PostgreSQL ODBC
# driver: starts a throwaway server (data folder in the build tree, a local
# socket only, no network listener), loads the example profile database into
# it, and runs against it
#   - the ODBC layer's and the profile database's PostgreSQL tests,
#   - `krvhost profile` on every article and fix position of the example,
#     compared with what the SQLite database of the example gives,
#   - the profile benchmark (batch load against a direct libpq query).
# The server stops however the script ends. It refuses to run as root: run
# as root (as CI is), the script makes the unprivileged user "krvpg" for it.
#
#   tools/run-postgres-tests.sh        (also: tools/run-tests.sh postgres)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$root/build/release"

pgbin=""
for d in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
  [ -x "$d/initdb" ] && { pgbin="$d"; break; }
done
[ -n "$pgbin" ] || { echo "run-postgres-tests: no PostgreSQL server (package postgresql)" >&2; exit 1; }
odbcinst -q -d -n "PostgreSQL ANSI" >/dev/null 2>&1 ||
  { echo "run-postgres-tests: no PostgreSQL ODBC driver (package odbc-postgresql)" >&2; exit 1; }

# What the run needs of the optimised build (the whole build has it already).
cmake --preset release >/dev/null
cmake --build --preset release -j "${KRV_JOBS:-$(nproc)}" \
  --target platform_tests profiles_tests krv krvhost bench_ProfileDbBench

# The server's user: this one, or an unprivileged one made for it under root.
pg_user="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  pg_user=krvpg
  id "$pg_user" >/dev/null 2>&1 ||
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$pg_user"
fi
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$pg_user" -- "$@"; else "$@"; fi
}

# The server's folder in the build tree, unless its user cannot reach it
# there (a checkout below a private home): then a temporary folder.
run="$build/postgres"
rm -rf "$run"
mkdir -p "$run"
chown "$pg_user" "$run"
if ! as_pg test -w "$run"; then
  rm -rf "$run"
  run="$(mktemp -d /tmp/krv-postgres.XXXXXX)"
  chown "$pg_user" "$run"
fi
data="$run/data"
sock="$run/socket"
log="$run/server.log"
as_pg mkdir -m 0700 "$sock"
as_pg "$pgbin/initdb" -D "$data" -U krv --auth=trust -E UTF8 --locale=C.UTF-8 --no-instructions >"$run/initdb.log"
port=5432
server_options="-c listen_addresses='' -c unix_socket_directories='$sock' -c unix_socket_permissions=0700 -c port=$port -c fsync=off"
start_server() { as_pg "$pgbin/pg_ctl" -D "$data" -l "$log" -o "$server_options" -w -t 60 start >/dev/null; }
stop_server() { as_pg "$pgbin/pg_ctl" -D "$data" -m fast -w stop >/dev/null; }
cleanup() {
  as_pg "$pgbin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
  # A temporary folder goes with the server; the build tree's stays to be read.
  [ "$run" = "$build/postgres" ] || rm -rf "$run"
}
trap cleanup EXIT
start_server

conninfo="host=$sock port=$port user=krv"
"$pgbin/createdb" -h "$sock" -p "$port" -U krv -E UTF8 profiles
"$pgbin/createdb" -h "$sock" -p "$port" -U krv -E UTF8 scratch
bash examples/profiledb/make-profiledb-postgres.sh "$conninfo dbname=profiles"

# What the tests and the benchmark are told: the ODBC connection strings of
# the example database and of a scratch database, libpq's of the example's,
# and how to stop and start the server.
# CommLog=0: the driver's Debian entry switches on a log file per process.
odbc="DRIVER={PostgreSQL ANSI};Servername=$sock;Port=$port;UID=krv;CommLog=0"
export KRV_PG_CONNECT="$odbc;Database=profiles"
export KRV_PG_SCRATCH="$odbc;Database=scratch"
export KRV_PG_LIBPQ="$conninfo dbname=scratch"
stop_cmd="$pgbin/pg_ctl -D '$data' -m fast -w stop"
start_cmd="$pgbin/pg_ctl -D '$data' -l '$log' -o \"$server_options\" -w -t 60 start"
if [ "$(id -u)" -eq 0 ]; then
  stop_cmd="runuser -u $pg_user -- $stop_cmd"
  start_cmd="runuser -u $pg_user -- $start_cmd"
fi
export KRV_PG_STOP="$stop_cmd >/dev/null"
export KRV_PG_START="$start_cmd >/dev/null"

echo "=== PostgreSQL: ODBC layer and profile database tests"
"$build/platform_tests" --gtest_filter='OdbcPostgres*' --gtest_brief=1
"$build/profiles_tests" --gtest_filter='ProfilDatenbankPostgres*' --gtest_brief=1

echo "=== PostgreSQL: krvhost profile on every article and fix position, against SQLite"
cmp_dir="$run/example"
mkdir -p "$cmp_dir"
for side in sqlite postgres; do
  cp -R examples/krv "$cmp_dir/$side"
  mkdir -p "$cmp_dir/$side/Database"
  # Only the database may answer: the profile files would hide its answers.
  rm -rf "$cmp_dir/$side/Profiles"
  mkdir -p "$cmp_dir/$side/Profiles"
done
bash examples/profiledb/make-profiledb.sh "$cmp_dir/sqlite/Database/profiles.db" >/dev/null
sed -i "s|^\"Connect\"=.*|\"Connect\"=\"$KRV_PG_CONNECT\"|" "$cmp_dir/postgres/krv-settings.reg"
articles=$(sed -n "s/^INSERT INTO ProfileFixPos (.*\$//;s/^    VALUES ('\([0-9]*\)', -\{0,1\}[0-9]*, '.*/\1/p" \
  examples/profiledb/profiles.sql | sort -u)
[ -n "$articles" ] || { echo "run-postgres-tests: no articles in profiles.sql" >&2; exit 1; }
compared=0
differ=0
for article in $articles; do
  for fixpos in 0 1 2 3 5 6 7 8; do
    for side in sqlite postgres; do
      # Everything but the line that names the connection, with the
      # installation's folder put as one name (krvhost prints it whole, or
      # relative to the current folder when it lies in it).
      "$build/host/krvhost" profile --install "$cmp_dir/$side" "$article" "$fixpos" 2>&1 |
        grep -v '^profile database: ' |
        sed -e "s|$(realpath "$cmp_dir/$side")|INSTALLATION|g" \
            -e "s|$(realpath --relative-to=. "$cmp_dir/$side")|INSTALLATION|g" \
        >"$cmp_dir/$side.$article.$fixpos.txt" || true
    done
    compared=$((compared + 1))
    if ! diff -u "$cmp_dir/sqlite.$article.$fixpos.txt" "$cmp_dir/postgres.$article.$fixpos.txt"; then
      differ=$((differ + 1))
    fi
  done
done
loaded=$(grep -l "fix position" "$cmp_dir"/postgres.*.txt 2>/dev/null | wc -l)
echo "$compared profile lookups compared ($loaded with profile data), $differ differ"
[ "$differ" -eq 0 ] || exit 1

echo "=== PostgreSQL: profile benchmark (batch load against a direct libpq query)"
KRV_BENCH_ROUNDS="${KRV_BENCH_ROUNDS:-7}" "$build/bench/bench_ProfileDbBench" --benchmark_filter=NONE \
  --benchmark_color=false | grep -E "paired ratios|failed|differ"
