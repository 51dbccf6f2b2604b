# shellcheck shell=bash
# A private X server for the scripts that run the real viewer; sourced, not run.
#
#   xvfb_start WORK-DIR [WIDTHxHEIGHTxDEPTH]   starts Xvfb on a free display and exports DISPLAY
#   xvfb_stop                                  stops it again (safe to call twice)
#
# There is no window manager on this server: windows are placed where the program asks, and a
# close request is sent to a window directly (see x11_close_window).

xvfb_pid=

xvfb_start() {
    local work=$1 screen=${2:-1024x768x24}
    # The server picks a free display and writes its number on descriptor 3. It must not reset
    # when its last client leaves: a probe that looks for a window before the program has
    # connected would otherwise leave it resetting just as the program connects, which then
    # finds no display. A key held down repeats only after a minute: a test that holds a key
    # until the program has reached some state never sends presses of its own by accident.
    Xvfb -displayfd 3 -noreset -ardelay 60000 -screen 0 "$screen" -nolisten tcp \
        3>"$work/xvfb.display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local _
    for _ in $(seq 600); do
        [ -s "$work/xvfb.display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$work/xvfb.display" ]; then
        echo "Xvfb did not start:" >&2
        sed 's/^/  Xvfb: /' "$work/xvfb.log" >&2
        xvfb_stop
        return 1
    fi
    DISPLAY=":$(head -n 1 "$work/xvfb.display")"
    export DISPLAY
    # The real X platform, whatever the caller's environment asks for.
    unset QT_QPA_PLATFORM
}

xvfb_stop() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    fi
}
