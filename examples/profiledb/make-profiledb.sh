#!/usr/bin/env bash
# Creates the SQLite profile database of the example installation from
# schema.sql and profiles.sql (the rows; made by make-profiles-sql.py).
#
#   make-profiledb.sh [database file]    default: profiles.db next to this script
#
# An existing database file is replaced only once the new one is complete.
# Needs the sqlite3 program, or else python3 with its sqlite3 module.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
target="${1:-$here/profiles.db}"
mkdir -p "$(dirname "$target")"
tmp="$target.tmp.$$"
trap 'rm -f "$tmp"' EXIT
rm -f "$tmp"
if command -v sqlite3 >/dev/null 2>&1; then
  cat "$here/schema.sql" "$here/profiles.sql" | sqlite3 -bail "$tmp"
else
  python3 - "$tmp" "$here/schema.sql" "$here/profiles.sql" <<'PY'
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
for name in sys.argv[2:]:
    with open(name, encoding="utf-8") as f:
        con.executescript(f.read())
con.commit()
con.close()
PY
fi
mv -f "$tmp" "$target"
trap - EXIT
echo "$target"
