#!/usr/bin/env bash
# Times the converter of one git revision against that of another on an
# e-text, the two taking turns, on every processor this process may use and
# then confined to one (taskset -c 0). Each revision's converter is built in
# a scratch worktree; the outputs of the two must agree byte for byte.
#
#   thes2qz/bench/compare_revisions.sh <revision A> [revision B] [e-text] [runs]
#
# Revision B defaults to the work tree as it is (its build folder must hold
# a current thes2qz_bench and thes2qz: `make build`).
set -euo pipefail
cd "$(dirname "$0")/../.."

a=${1:?usage: thes2qz/bench/compare_revisions.sh <revision A> [revision B] [e-text] [runs]}
b=${2:-}
etext=${3:-../shared/data/thes1911-r15a.asc}
runs=${4:-15}
build_dir=${BUILD_DIR:-build}
test -f "$etext" || { echo "no e-text at $etext" >&2; exit 1; }
bin="$build_dir/bin"
test -x "$bin/thes2qz_bench" || { echo "no $bin/thes2qz_bench: run make build first" >&2; exit 1; }

scratch=$(mktemp -d)
cleanup() {
    for tree in "$scratch"/tree-*; do
        [ -d "$tree" ] && git worktree remove --force "$tree" > /dev/null 2>&1
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

# Builds the converter of a revision; prints the path of the binary (in
# bin/ of its build folder, or at its top in revisions before that).
build_revision() {
    local revision=$1 tree="$scratch/tree-$2"
    git worktree add --detach --quiet "$tree" "$revision"
    cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$scratch/configure-$2.log" 2>&1 \
        || { cat "$scratch/configure-$2.log" >&2; exit 1; }
    cmake --build "$tree/build" --target thes2qz -j "$(nproc)" > "$scratch/build-$2.log" 2>&1 \
        || { cat "$scratch/build-$2.log" >&2; exit 1; }
    if [ -x "$tree/build/bin/thes2qz" ]; then echo "$tree/build/bin/thes2qz"; else echo "$tree/build/thes2qz"; fi
}

converter_a=$(build_revision "$a" a)
if [ -n "$b" ]; then
    converter_b=$(build_revision "$b" b)
else
    converter_b="$bin/thes2qz"
    b="work tree"
fi

echo "A = $a, B = $b, e-text $etext"
echo "== every processor ($(nproc))"
"$bin/thes2qz_bench" --against "$etext" "$converter_a" "$converter_b" "$runs"
echo "== one processor (taskset -c 0)"
taskset -c 0 "$bin/thes2qz_bench" --against "$etext" "$converter_a" "$converter_b" "$runs"
