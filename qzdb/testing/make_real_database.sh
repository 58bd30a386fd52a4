#!/bin/sh
# Converts and loads the real e-text once for a whole test run: CTest runs
# this before the tests that read the real database (the fixture
# RealDatabase), which find the folder through QZ_TEST_REAL_DATABASE.
#
#   make_real_database.sh FOLDER ETEXT THES2QZ QZ2SQLITE
#
# The folder is made afresh. Without the e-text it is left empty and the
# tests skip; a failed conversion or load is a failure of this step.
set -eu
folder=$1 etext=$2 converter=$3 loader=$4
rm -rf "$folder"
mkdir -p "$folder"
[ -f "$etext" ] || { echo "no real e-text at $etext: its tests skip"; exit 0; }
cp "$etext" "$folder/thes1911.asc"
cd "$folder"
"$converter" > console.txt
"$loader" > qz2sqlite.out 2> qz2sqlite.err
touch complete
