#!/usr/bin/env bash
# The standalone program opens its editor, the web view helper beside it (not
# one found anywhere else) starts and the page is drawn inside the editor (not
# just the editor's own plain background); quitting the program ends the
# helper too.
# Usage: standalone_shows_page.sh APP SCREENSHOT_TOOL OUT.png
set -euo pipefail

support=$(cd "$(dirname "$0")/../support" && pwd)

if [ "${1:-}" != "--on-display" ]; then
    exec "$support/under_xvfb.sh" --screen 2560x1600x24 "$0" --on-display "$@"
fi
app=$2
shot_tool=$3
out=$4
source "$support/app_window.sh"

start_app "$app"

fail() {
    echo "$1"
    kill -9 "$pid" 2>/dev/null || true
    exit 1
}

window=$(wait_for_window TORVEL) || fail "no TORVEL window appeared"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window at $X,$Y size ${WIDTH}x$HEIGHT"

# The middle of the window lies inside the editor, below the title bar and
# the standalone's notice; the editor paints #101112 there until the page shows
# (after up to 90 s, scaled: a loaded machine starts the helper and its web process slowly).
shown=0
deadline=$((SECONDS + $(scaled 90)))
while [ "$SECONDS" -lt "$deadline" ]; do
    if "$shot_tool" "$out" 101112 $((X + WIDTH / 4)) $((Y + HEIGHT / 3)) $((WIDTH / 2)) $((HEIGHT / 3)); then
        shown=1
        break
    fi
    sleep 0.5
done
[ "$shown" = 1 ] || fail "the page never appeared in the editor (see $out)"

helper=$(pgrep -P "$pid" -x torvel-webview- || true)
[ -n "$helper" ] || fail "no web view helper runs as the program's child"
helper_program=$(readlink "/proc/$helper/exe")
beside=$(dirname "$(readlink -f "$app")")/torvel-webview-helper
[ "$helper_program" = "$beside" ] || fail "the helper runs from $helper_program, not from beside the program ($beside)"

quit_cleanly

for _ in $(seq 1 $((10 * $(scaled 20)))); do
    kill -0 "$helper" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$helper" 2>/dev/null; then
    kill -9 "$helper"
    echo "the web view helper outlived the program"
    exit 1
fi
echo "page shown, program and helper quit cleanly"
