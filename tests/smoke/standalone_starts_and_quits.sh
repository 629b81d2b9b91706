#!/usr/bin/env bash
# Starts the standalone application on a virtual display large enough for the
# largest editor, waits for its window, then asks it to quit and expects a clean
# exit. Needs no audio device. Usage: standalone_starts_and_quits.sh APP
set -euo pipefail

if [ "${1:-}" != "--on-display" ]; then
    here=$(cd "$(dirname "$0")" && pwd)
    exec "$here/../webview-x11/under_xvfb.sh" --screen 2560x1600x24 "$0" --on-display "$@"
fi
app=$2

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home"

"$app" &
pid=$!

if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name '^TORVEL$' | head -1) || [ -z "$window" ]; then
    echo "no TORVEL window appeared"
    kill -9 "$pid" 2>/dev/null || true
    exit 1
fi
echo "window $window:$(xwininfo -id "$window" | grep -E '^ +(Width|Height):' | tr -s ' ' | tr '\n' ' ')"

sleep 1
kill -INT "$pid"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the application did not quit within 10 s"
    kill -9 "$pid"
    exit 1
fi
wait "$pid"
echo "quit cleanly"
