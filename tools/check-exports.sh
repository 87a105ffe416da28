#!/usr/bin/env bash
# Fails unless the module library exports exactly one symbol, InitDll, and
# defines none of the classes of the base library it shares with the host.
set -euo pipefail
module=${1:?path of libkrv.so}
exports=$(nm -D --defined-only "$module" | awk '{print $3}')
if [ "$exports" != "InitDll" ]; then
  echo "libkrv.so exports more than InitDll:"; echo "$exports"; exit 1
fi
if nm -C --defined-only "$module" | grep -qE ' (CGlobalMachineManager|CRuntimeClass|CArchive)::'; then
  echo "libkrv.so holds its own copy of a base class"; exit 1
fi
echo "libkrv.so exports InitDll only and holds no base class"
