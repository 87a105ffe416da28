#!/usr/bin/env bash
# Loads the example profile database into a PostgreSQL database: the tables
# of schema.sql with the rows of profiles.sql, the same rows as the SQLite
# file that make-profiledb.sh makes.
#
#   make-profiledb-postgres.sh CONNINFO    e.g. "host=/run/krv port=5432 dbname=profiles user=krv"
#
# The SQLite types become PostgreSQL's: REAL (SQLite's 8-byte double) becomes
# DOUBLE PRECISION (PostgreSQL's REAL has 4 bytes only), BLOB becomes BYTEA
# and the blob literals X'..' become decode('..', 'hex'). Everything runs in
# one transaction: on an error nothing is left behind. Needs psql.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
conninfo="${1:?usage: make-profiledb-postgres.sh CONNINFO}"
cat "$here/schema.sql" "$here/profiles.sql" |
  sed -E -e 's/\bREAL\b/DOUBLE PRECISION/g' -e 's/\bBLOB\b/BYTEA/g' \
         -e "s/X'([0-9A-Fa-f]*)'/decode('\\1', 'hex')/g" |
  PGCLIENTENCODING=UTF8 psql -X -q -v ON_ERROR_STOP=1 --single-transaction -d "$conninfo" -f - >/dev/null
