#!/usr/bin/env bash
# Runs a command on a virtual X display of its own. The server picks a free
# display number itself (-displayfd), so runs in parallel never collide.
# It never starts afresh (-noreset): by default an X server resets each time its
# last client leaves, dropping a client that connects meanwhile, so a program
# starting while the test polls the display (openbox, while the test waits for it
# to manage the screen) found no display ("Failed to open the display").
# Usage: under_xvfb.sh [--screen WxHxD] COMMAND [ARGS...]
set -euo pipefail

screen=1280x1024x24
if [ "${1:-}" = "--screen" ]; then
    screen=$2
    shift 2
fi

work=$(mktemp -d)
Xvfb -noreset -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT

for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "the virtual display did not start:"
    cat "$work/server.log"
    exit 1
fi

export DISPLAY=":$(head -n 1 "$work/display")"
# For a test that measures the server's share of its time (tests/support/processor_waits.py).
export TORVEL_DISPLAY_SERVER_PID=$server
status=0
"$@" || status=$?
exit "$status"
