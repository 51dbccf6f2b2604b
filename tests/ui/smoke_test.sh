#!/usr/bin/env bash
# Runs the real viewer on a private X server: its window "Vortilux" must appear, and the program
# must end with status 0 when that window is asked to close.
# Usage: smoke_test.sh VORTILUX CLOSE-WINDOW-HELPER
set -u

viewer=$1
close_window=$2
work=$(mktemp -d)
xvfb_pid=
viewer_pid=

cleanup() {
    [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "smoke test: $*" >&2
    [ -s "$work/viewer.log" ] && sed 's/^/  viewer: /' "$work/viewer.log" >&2
    exit 1
}

# The server picks a free display and writes its number on descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
unset QT_QPA_PLATFORM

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
