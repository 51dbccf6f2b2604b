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

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vortilux$' | head -n 1)
[ -n "$window" ] || fail "no window titled Vortilux appeared within 20 s"

"$close_window" "$window" || fail "could not ask the window to close"

for _ in $(seq 100); do
    kill -0 "$viewer_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$viewer_pid" 2>/dev/null && fail "the viewer was still running 10 s after its frame was closed"
wait "$viewer_pid"
status=$?
viewer_pid=
[ "$status" -eq 0 ] || fail "the viewer ended with status $status"
echo "smoke test: window appeared and the viewer ended with status 0 on close"
