#!/usr/bin/env bash
# Starts the standalone application on a virtual display large enough for the
# largest editor, waits for its window, then asks it to quit and expects a clean
# exit. Needs no audio device. APP is the program or ./scripts/run, which sets
# up, builds (nothing, after a build) and then becomes the program.
# Usage: standalone_starts_and_quits.sh APP
set -euo pipefail
support=$(cd "$(dirname "$0")/../support" && pwd)

if [ "${1:-}" != "--on-display" ]; then
    exec "$support/under_xvfb.sh" --screen 2560x1600x24 "$0" --on-display "$@"
fi
app=$2
source "$support/app_window.sh"

start_app "$app"

if ! window=$(wait_for_window TORVEL); then
    echo "no TORVEL window appeared"
    kill -9 "$pid" 2>/dev/null || true
    exit 1
fi
echo "window $window:$(xwininfo -id "$window" | grep -E '^ +(Width|Height):' | tr -s ' ' | tr '\n' ' ')"

# The program has started once its editor has started the web view helper: then it is asked to quit.
for _ in $(seq 1 $((10 * $(scaled 60)))); do
    pgrep -P "$pid" -x torvel-webview- >/dev/null && break
    sleep 0.1
done
if ! pgrep -P "$pid" -x torvel-webview- >/dev/null; then
    echo "the program started no web view helper within $(scaled 60) s"
    kill -9 "$pid" 2>/dev/null || true
    exit 1
fi
quit_cleanly
echo "quit cleanly"
