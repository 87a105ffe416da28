#!/usr/bin/env bash
# Makes an installation whose job has N bars, made from the example's two
# bars: odd bars copy the bar element XML "STAB_S00001.xml", even bars the
# text bar "STAB_S00002.txt"; each bar has its own three parts (copies of the
# example's parts, renamed "BGE<bar>.01".."BGE<bar>.03"), and the example
# profile database is made for it.
#
#   bench/make-bench-job.sh N TARGET    TARGET/krv is the installation
set -euo pipefail
export LC_ALL=C
if [ $# -ne 2 ] || ! [[ "$1" =~ ^[1-9][0-9]{0,4}$ ]]; then
    echo "usage: $0 N TARGET  (1 <= N <= 99999)" >&2
    exit 2
fi
n=$1
target=$2
source=$(cd "$(dirname "$0")/.." && pwd)/examples/krv
install="$target/krv"
rm -rf "$install"
mkdir -p "$target"
cp -R "$source" "$install"
rm -f "$install"/Bars/* "$install"/Jobs/*
# The example profile database (not kept in the repository).
mkdir -p "$install/Database"
bash "$source/../profiledb/make-profiledb.sh" "$install/Database/profiles.db" >/dev/null
for ((i = 1; i <= n; ++i)); do
    id=$(printf '%05d' "$i")
    if ((i % 2 == 1)); then
        template=00001
        sed "s/BGE$template/BGE$id/g" "$source/Bars/STAB_S$template.xml" >"$install/Bars/STAB_S$id.xml"
    else
        template=00002
        sed -e "s/BGE$template/BGE$id/g" -e "s/^\(Stabnummer *: \)2\r\$/\1$i\r/" \
            "$source/Bars/STAB_S$template.txt" >"$install/Bars/STAB_S$id.txt"
    fi
    for part in 01 02 03; do
        # The part's name is "BGE" + its optimisation number + "." + its duplex number.
        sed -e "s/BGE$template/BGE$id/g" -e "s/OptimizationNumber=\"[0-9]*\"/OptimizationNumber=\"$i\"/" \
            "$source/Jobs/BGE$template.$part.xml" >"$install/Jobs/BGE$id.$part.xml"
    done
done
