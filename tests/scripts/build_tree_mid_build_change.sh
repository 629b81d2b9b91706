#!/usr/bin/env bash
# A source file changed while its build step runs (after the step has read it,
# before it has written its output): scripts/build-tree must leave an output
# made from the new content. A plain ninja run keeps the stale one, as the
# output is newer than the change.
#   build_tree_mid_build_change.sh PATH_TO_BUILD_TREE_SCRIPT
set -euo pipefail
build_tree=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source="$work/source"
mkdir -p "$source"

# The step reads its input, says so, waits until the test has changed the
# input, then writes what it read.
cat >"$source/slow_copy.sh" <<'STEP'
content=$(cat "$1")
touch "$3/read"
for _ in $(seq 1 600); do
    [ -e "$3/changed" ] && break
    sleep 0.05
done
printf '%s\n' "$content" >"$2"
STEP
cat >"$source/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.22)
project(mid_build_change NONE)
add_custom_command(OUTPUT copy.txt
                   COMMAND sh "\${CMAKE_SOURCE_DIR}/slow_copy.sh" "\${CMAKE_SOURCE_DIR}/input.txt" copy.txt "$work"
                   DEPENDS "\${CMAKE_SOURCE_DIR}/input.txt")
add_custom_target(copy ALL DEPENDS copy.txt)
CMAKE
echo "old" >"$source/input.txt"
git init -q "$source"
cmake -S "$source" -B "$work/build" -G Ninja >/dev/null

"$build_tree" "$work/build" >"$work/build.log" 2>&1 &
builder=$!
for _ in $(seq 1 600); do
    [ -e "$work/read" ] && break
    sleep 0.05
done
echo "new" >"$source/input.txt"
touch "$work/changed"
status=0
wait "$builder" || status=$?
cat "$work/build.log"

if [ "$status" != 0 ]; then
    echo "FAIL: build-tree exited with $status"
    exit 1
fi
if [ "$(cat "$work/build/copy.txt")" != "new" ]; then
    echo "FAIL: the output holds '$(cat "$work/build/copy.txt")', read before the input changed to 'new'"
    exit 1
fi
echo "ok: the step ran again on the changed input"
