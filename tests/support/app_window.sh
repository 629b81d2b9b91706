# Shell functions for window tests; source it.

# $1 seconds of waiting for the program, stretched by TORVEL_TIME_SCALE (a whole
# number, set in sanitizer build trees, whose programs run several times slower).
scaled() {
    echo $(($1 * ${TORVEL_TIME_SCALE:-1}))
}

# Starts the program $1 in the background with a fresh, temporary home folder
# (removed on exit), so a test never reads or writes the real user's settings.
# Sets $pid.
start_app() {
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    HOME="$home" "$1" &
    pid=$!
}

# Prints the id of the first visible window whose name is exactly $1, waiting up
# to 60 s (scaled; a loaded machine starts programs slowly). The lookup asks about
# one window at a time (x11_windows.py), so other clients' windows that come and go
# meanwhile never fail it, as they fail `xdotool search`.
wait_for_window() {
    local title=$1 window deadline=$((SECONDS + $(scaled 60)))
    local lookup
    lookup=$(dirname "${BASH_SOURCE[0]}")/x11_windows.py
    while [ "$SECONDS" -lt "$deadline" ]; do
        window=$(/usr/bin/python3 "$lookup" --name "^${title}\$" | head -1 | cut -d ' ' -f 1) || true
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# Asks the program to quit (SIGINT) and expects it gone with exit status 0
# within 30 s (scaled; its web view helper ends with it, and a loaded machine is slow).
quit_cleanly() {
    kill -INT "$pid"
    for _ in $(seq 1 $((10 * $(scaled 30)))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "the program did not quit within $(scaled 30) s"
        kill -9 "$pid"
        return 1
    fi
    wait "$pid"
}
