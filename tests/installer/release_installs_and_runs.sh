#!/usr/bin/env bash
# The release installer installs Torvel's standalone bundle twice into a fresh
# prefix, and the program installed there starts under a virtual display,
# shows its window and its page through the web view helper installed beside
# it, and quits cleanly.
# Usage: release_installs_and_runs.sh RELEASE_INSTALLER SCREENSHOT_TOOL OUT.png
set -euo pipefail
release=$1
shot_tool=$2
out=$3
shows_page=$(cd "$(dirname "$0")/../webview-x11" && pwd)/standalone_shows_page.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix root"
mkdir "$work/home"

for run in first second; do
    HOME="$work/home" "$release" --install --standalone --prefix "$prefix" || {
        echo "the $run install failed"
        exit 1
    }
done

# Take the build tree out of reach: the installed program must not need it.
cd "$work"
"$shows_page" "$prefix/Applications/TORVEL.app/TORVEL" "$shot_tool" "$OLDPWD/$out"
