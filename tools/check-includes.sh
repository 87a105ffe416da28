#!/usr/bin/env bash
# Fails when a subsystem folder includes a folder that comes after it in the
# build order (KRV_FOLDERS in CMakeLists.txt), or when a folder's code other
# than its tests includes the developer helpers in tools/. Upward includes
# that are still being removed are listed in tools/include-exceptions.txt
# ("file -> included header" lines); a listed include that is gone must be
# taken off the list, so the list only shrinks.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=$(sed -n '/^set(KRV_FOLDERS/,/)/p' CMakeLists.txt | tr -d '()' | sed 's/set KRV_FOLDERS//' | tr -s ' \n' ' ')
declare -A rank
i=0
for f in $folders; do rank[$f]=$i; i=$((i + 1)); done

exceptions=tools/include-exceptions.txt
found=$(mktemp)
trap 'rm -f "$found"' EXIT

for folder in $folders; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file _ header; do
    target=${header%%/*}
    if [ "$target" = tools ]; then
      case "$file" in */tests/*) continue ;; esac
      echo "$file -> $header" >>"$found"
      continue
    fi
    [ -n "${rank[$target]+x}" ] || continue
    if [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
      echo "$file -> $header" >>"$found"
    fi
  done < <(grep -rHnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/[^"]+"' "$folder" \
             --include='*.h' --include='*.cpp' | sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"/:/; s/"$//')
done

status=0
sort -u -o "$found" "$found"
allowed=$(grep -v '^#' "$exceptions" 2>/dev/null | sed '/^$/d' | sort -u || true)
while read -r line; do
  [ -n "$line" ] || continue
  if ! grep -qxF "$line" <<<"$allowed"; then
    echo "upward include: $line"
    status=1
  fi
done <"$found"
while read -r line; do
  [ -n "$line" ] || continue
  if ! grep -qxF "$line" "$found"; then
    echo "no longer included, remove from $exceptions: $line"
    status=1
  fi
done <<<"$allowed"
if [ $status -eq 0 ]; then
  echo "includes follow the folder order ($(grep -c . <<<"$allowed" || true) listed exceptions)"
fi
exit $status
