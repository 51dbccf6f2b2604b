# shellcheck shell=bash
# Driving the real viewer on an X server with no window manager; sourced, not run.
# Every wait is bounded: a function that gives up says why on stderr and returns non-zero.
#
#   viewer_wait_window REGEX SECONDS     id of the first visible window so named (case-insensitive)
#   viewer_wait_gone ID SECONDS          until that window is unmapped or destroyed
#   viewer_wait_focus ID SECONDS         until that window holds the keyboard focus
#   viewer_geometry ID                   sets geom_x, geom_y, geom_w, geom_h (root coordinates)
#   viewer_open_popup X Y SECONDS        clicks at X, Y (a menu bar title); id of the popup it opens
#   viewer_open_popup_with_key KEY SECONDS  presses KEY (alt+m); id of the popup it opens
#   viewer_click X Y                     moves the pointer there and clicks the left button
#   viewer_close HELPER ID PID SECONDS   asks window ID to close (HELPER sends the request) and
#                                        waits for process PID; sets viewer_status to its status
#   viewer_start_on PICTURE PATCH PX PY  starts $viewer on PICTURE and finds its child's client
#                                        area by PATCH, the picture's own pixels at PX,PY; sets
#                                        viewer_pid, frame and the client area's cx, cy
#   viewer_wait_for_image FILE           until the client area at cx, cy (w x h) shows FILE; sets
#                                        differing to the pixels that differed at the last look
#   cleanup                              ends the viewer ($viewer_pid) and the X server, removes
#                                        $work: the test's EXIT trap
#   fail MESSAGE...                      says so as $test_name, with the viewer's stderr, keeps a
#                                        screenshot as vortilux-$test_slug-failed.png, exits 1

viewer_visible_windows() {
    xdotool search --onlyvisible --name '' 2>/dev/null | sort
}

# Polled rather than one `xdotool search --sync`: a search gives up at once on an X error, as
# when a menu closes while it looks at the windows.
viewer_wait_window() {
    local regex=$1 seconds=$2 id _
    for _ in $(seq $((seconds * 10))); do
        id=$(xdotool search --onlyvisible --name "$regex" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "no visible window named '$regex' within $seconds s" >&2
    return 1
}

viewer_wait_gone() {
    local id=$1 seconds=$2 _
    for _ in $(seq $((seconds * 10))); do
        viewer_visible_windows | grep -qx "$id" || return 0
        sleep 0.1
    done
    echo "window $id still shown after $seconds s" >&2
    return 1
}

# A key sent before the window that is to read it holds the focus goes elsewhere: a box shown
# without a window manager takes the focus only when the program gets round to it.
viewer_wait_focus() {
    local id=$1 seconds=$2 _
    for _ in $(seq $((seconds * 10))); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ] && return 0
        sleep 0.1
    done
    echo "window $id did not get the keyboard focus within $seconds s" >&2
    return 1
}

viewer_geometry() {
    # shellcheck disable=SC2034 # WINDOW and SCREEN come along with the rest
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")" || return 1
    # shellcheck disable=SC2034 # read by the caller
    geom_x=$X geom_y=$Y geom_w=$WIDTH geom_h=$HEIGHT
}

viewer_click() {
    xdotool mousemove "$1" "$2" && xdotool click 1
}

# The id of the first visible window that is not in the list BEFORE, once there is one.
viewer_new_window() {
    local before=$1 seconds=$2 id _
    for _ in $(seq $((seconds * 10))); do
        id=$(comm -13 <(echo "$before") <(viewer_visible_windows) | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

viewer_open_popup() {
    local x=$1 y=$2 seconds=$3 before
    before=$(viewer_visible_windows)
    viewer_click "$x" "$y" || return 1
    viewer_new_window "$before" "$seconds" && return 0
    echo "no menu opened within $seconds s of a click at $x, $y" >&2
    return 1
}

viewer_open_popup_with_key() {
    local key=$1 seconds=$2 before
    before=$(viewer_visible_windows)
    xdotool key "$key" || return 1
    viewer_new_window "$before" "$seconds" && return 0
    echo "no menu opened within $seconds s of $key" >&2
    return 1
}

viewer_close() {
    local helper=$1 id=$2 pid=$3 seconds=$4 _
    if ! "$helper" "$id"; then
        echo "could not ask window $id to close" >&2
        return 1
    fi
    for _ in $(seq $((seconds * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "the viewer was still running $seconds s after its window was asked to close" >&2
        return 1
    fi
    wait "$pid"
    viewer_status=$?
}

# On the X server already started; the frame's geometry is in fx, fy, fw, fh. The picture's
# child opens near the frame's top-left corner: its client area is where the patch is found
# there, less the patch's place in the picture.
viewer_start_on() {
    local picture=$1 patch=$2 px=$3 py=$4 found at _
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
    "$viewer" "$picture" >"$work/viewer.out" 2>"$work/viewer.err" &
    viewer_pid=$!
    frame=$(viewer_wait_window '^Vortilux$' "$patience") || fail "the frame did not appear"
    viewer_geometry "$frame" || fail "no geometry for the frame"
    fx=$geom_x fy=$geom_y fw=$geom_w fh=$geom_h
    cx='' cy=''
    for _ in $(seq $((patience * 2))); do
        import -window root -crop "$((fw < 560 ? fw : 560))x$((fh < 420 ? fh : 420))+${fx}+${fy}" \
            +repage "$work/region.png" 2>/dev/null
        found=$(compare -metric AE -subimage-search "$work/region.png" "$patch" null: 2>&1)
        if [ "${found%% *}" = 0 ]; then
            at=${found##*@ }
            cx=$((fx + ${at%,*} - px)) cy=$((fy + ${at#*,} - py))
            break
        fi
        sleep 0.5
    done
    [ -n "$cx" ] || fail "the picture's patch at +$px+$py is nowhere in the frame (last look: $found)"
    echo "$test_name: the picture's child client area is at +${cx}+${cy}"
}

# What the screen showed at the last look, and what it was to show, are kept beside the failed
# screen.
viewer_wait_for_image() {
    local expected=$1 _
    for _ in $(seq $((patience * 5))); do
        import -window root -crop "${w}x${h}+${cx}+${cy}" +repage "$work/shown.png"
        differing=$(compare -metric AE "$work/shown.png" "$expected" null: 2>&1)
        [ "$differing" = 0 ] && return 0
        sleep 0.2
    done
    cp "$work/shown.png" "${TMPDIR:-/tmp}/vortilux-$test_slug-shown.png"
    cp "$expected" "${TMPDIR:-/tmp}/vortilux-$test_slug-expected.png"
    echo "  the last look and the image expected: vortilux-$test_slug-shown.png and" \
        "-expected.png in ${TMPDIR:-/tmp}" >&2
    return 1
}

cleanup() {
    if [ -n "$viewer_pid" ]; then
        kill "$viewer_pid" 2>/dev/null
        wait "$viewer_pid" 2>/dev/null
    fi
    xvfb_stop
    rm -rf "$work"
}

fail() {
    echo "$test_name: $*" >&2
    [ -s "$work/viewer.err" ] && sed 's/^/  viewer: /' "$work/viewer.err" >&2
    local kept="${TMPDIR:-/tmp}/vortilux-$test_slug-failed.png"
    if [ -n "${DISPLAY:-}" ] && import -window root "$work/failed.png" 2>/dev/null; then
        # Kept for a look at what the screen showed.
        cp "$work/failed.png" "$kept" && echo "  the screen is in $kept" >&2
    fi
    exit 1
}
