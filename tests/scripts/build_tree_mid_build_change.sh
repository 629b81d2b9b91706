#!/usr/bin/env bash
# scripts/build-tree on a small project of its own, whose one build step reads
# its input, waits, then writes what it read:
# - the input changes after the step has read it (a merge mid-build): the
#   output must end up made from the new content; a plain ninja run keeps the
#   stale one, as the output is newer than the change;
# - two builds of the tree start at once: their steps must not overlap.
#   build_tree_mid_build_change.sh PATH_TO_BUILD_TREE_SCRIPT
set -euo pipefail
build_tree=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source="$work/source"
mkdir -p "$source"

# The step logs its start and end, says it has read its input, and waits
# (at most 30 s) until the test lets it go on.
cat >"$source/slow_copy.sh" <<'STEP'
echo start >>"$3/steps.log"
content=$(cat "$1")
touch "$3/read"
for _ in $(seq 1 600); do
    [ -e "$3/go" ] && break
    sleep 0.05
done
printf '%s\n' "$content" >"$2"
echo end >>"$3/steps.log"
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

wait_for() {
    for _ in $(seq 1 600); do
        [ -e "$1" ] && return 0
        sleep 0.05
    done
    echo "FAIL: $1 never appeared"
    exit 1
}

failed=0

# A change after the step has read its input.
"$build_tree" "$work/build" >"$work/build.log" 2>&1 &
builder=$!
wait_for "$work/read"
echo "new" >"$source/input.txt"
touch "$work/go"
status=0
wait "$builder" || status=$?
cat "$work/build.log"
if [ "$status" != 0 ]; then
    echo "FAIL: build-tree exited with $status"
    failed=1
elif [ "$(cat "$work/build/copy.txt")" != "new" ]; then
    echo "FAIL: the output holds '$(cat "$work/build/copy.txt")', read before the input changed to 'new'"
    failed=1
else
    echo "ok: the step ran again on the changed input"
fi

# Two builds at once, each with work to do when it starts.
rm -f "$work/read" "$work/go" "$work/steps.log"
echo "newer" >"$source/input.txt"
"$build_tree" "$work/build" >"$work/first.log" 2>&1 &
first=$!
wait_for "$work/read"
"$build_tree" "$work/build" >"$work/second.log" 2>&1 &
second=$!
sleep 1 # time for the second build to start its step too, were it not waiting
touch "$work/go"
wait "$first" || failed=1
wait "$second" || failed=1
steps=$(tr '\n' ' ' <"$work/steps.log")
if [[ "$steps" == *"start start"* ]]; then
    echo "FAIL: the two builds ran the step at the same time: $steps"
    failed=1
else
    echo "ok: the two builds took turns: $steps"
fi
exit "$failed"
