#!/usr/bin/env bash
# The release installer installs Torvel's standalone bundle twice into a fresh
# prefix, and the program its desktop entry starts (the entry valid, its Exec
# read as the desktop reads it) runs under a virtual display, shows its window
# and its page through the web view helper installed beside it, and quits
# cleanly.
# Usage: release_installs_and_runs.sh RELEASE_INSTALLER SCREENSHOT_TOOL OUT.png
set -euo pipefail
release=$1
shot_tool=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
shows_page=$here/../webview-x11/standalone_shows_page.sh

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

program=$(/usr/bin/python3 "$here/install_checks.py" desktop-program "$prefix/.local/share/applications/TORVEL.desktop")
[ "$program" = "$prefix/Applications/TORVEL.app/TORVEL" ] || {
    echo "the desktop entry starts $program, not the installed program"
    exit 1
}

# Take the build tree out of reach: the installed program must not need it.
cd "$work"
"$shows_page" "$program" "$shot_tool" "$OLDPWD/$out"
