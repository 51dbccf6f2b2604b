#!/usr/bin/env bash
# Runs the real viewer on a private X server: its window "Vortilux" must appear, and the program
# must end with status 0 when that window is asked to close.
# Usage: smoke_test.sh VORTILUX CLOSE-WINDOW-HELPER
set -u

viewer=$1
close_window=$2
work=$(mktemp -d)
viewer_pid=
# shellcheck source=xvfb_session.sh
. "$(dirname "$0")/xvfb_session.sh"
# shellcheck source=viewer_driver.sh
. "$(dirname "$0")/viewer_driver.sh"

cleanup() {
    [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null
    xvfb_stop
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "smoke test: $*" >&2
    [ -s "$work/viewer.log" ] && sed 's/^/  viewer: /' "$work/viewer.log" >&2
    exit 1
}

xvfb_start "$work" || fail "Xvfb did not start"

"$viewer" >"$work/viewer.log" 2>&1 &
viewer_pid=$!

# Each wait ends as soon as its state holds; the bound leaves room for a loaded machine.
window=$(viewer_wait_window '^Vortilux$' 60) || fail "no window titled Vortilux appeared"

viewer_close "$close_window" "$window" "$viewer_pid" 60 || fail "the frame did not close"
viewer_pid=
[ "$viewer_status" -eq 0 ] || fail "the viewer ended with status $viewer_status"
echo "smoke test: window appeared and the viewer ended with status 0 on close"
