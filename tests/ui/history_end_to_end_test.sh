#!/usr/bin/env bash
# The installed viewer started with a picture on its command line, on a private X server: the
# picture is shown at once, pixel for pixel; a zoom by mouse and Calculate show the view
# vortilux-render draws from the saved zoom; Back (Alt+Left) brings the file's picture back, the
# same as the file and as vortilux-render draws the file's view again, and Forward (Alt+Right)
# the zoom again. The program must end with status 0 and print nothing but Qt's own
# notices.
# Usage: history_end_to_end_test.sh INSTALLED-PREFIX BINDIR CLOSE-WINDOW-HELPER
set -u

here=$(dirname "$0")
# shellcheck source=xvfb_session.sh
. "$here/xvfb_session.sh"
# shellcheck source=viewer_driver.sh
. "$here/viewer_driver.sh"

installed=$1 bindir=$2 close_window=$3
work=$(mktemp -d)
viewer_pid=
# Every wait ends as soon as the state it waits for holds; this bound, in seconds, is only how
# long a program that never gets there is given.
patience=60
viewer="$installed/$bindir/vortilux"
render="$installed/$bindir/vortilux-render"

test_name="history end-to-end test" test_slug=history
trap cleanup EXIT

# The picture: a boundary view in the seahorse valley, detailed everywhere, so that no other
# place of the screen looks like any part of it.
w=320 h=240
"$render" --size "${w}x${h}" --left -0.7475 --top 0.1125 --extent 0.004 --iterations 2000 \
    --accuracy 3 --palette redblue -o "$work/start.png" >"$work/render.log" 2>&1 ||
    fail "vortilux-render failed: $(cat "$work/render.log")"
convert "$work/start.png" -crop 24x24+0+0 +repage "$work/corner.png" || fail "cannot crop the corner"

xvfb_start "$work" 1024x768x24 || fail "no X server"
viewer_start_on "$work/start.png" "$work/corner.png" 0 0

viewer_wait_for_image "$work/start.png" ||
    fail "the picture given on the command line shows $differing pixels other than the file's"
echo "history end-to-end test: the picture on the command line is shown whole at once"

# A rectangle dragged over the middle of the picture, then Calculate from the keyboard: Alt+M
# opens "Mandelbrot" on "Calculate", Enter chooses it. With no window manager the press on the
# child gives the frame the keyboard focus.
xdotool mousemove $((cx + 100)) $((cy + 60)) mousedown 1 || fail "cannot press the button"
xdotool mousemove $((cx + 140)) $((cy + 90)) mousemove $((cx + 180)) $((cy + 120)) mouseup 1 ||
    fail "cannot drag the rectangle"
viewer_wait_focus "$frame" "$patience" || fail "the frame has no keyboard focus"
viewer_open_popup_with_key alt+m "$patience" >/dev/null || fail "Alt+M did not open the Mandelbrot menu"
xdotool key Return || fail "cannot choose Calculate"
# The zoom is done when the corner no longer shows the file's picture and the stop dialog has
# gone; Save Image As then keeps it, and vortilux-render draws its view again from that file.
for _ in $(seq $((patience * 5))); do
    import -window root -crop "24x24+${cx}+${cy}" +repage "$work/corner-now.png"
    [ "$(compare -metric AE "$work/corner-now.png" "$work/corner.png" null: 2>&1)" != 0 ] &&
        ! xdotool search --onlyvisible --name '^Working\.\.\.$' >/dev/null 2>&1 && break
    sleep 0.2
done
viewer_open_popup_with_key alt+m "$patience" >/dev/null || fail "Alt+M did not open the menu again"
xdotool key s || fail "cannot choose Save Image As"
dialog=$(viewer_wait_window '^Save Image As$' "$patience") || fail "the save dialog did not open"
viewer_wait_focus "$dialog" "$patience" || fail "the save dialog has no keyboard focus"
xdotool key ctrl+a && xdotool type --delay 5 "$work/zoom.png" && xdotool key Return ||
    fail "cannot type the file name"
viewer_wait_gone "$dialog" "$patience" || fail "the save dialog did not close"
for _ in $(seq $((patience * 10))); do
    [ -f "$work/zoom.png" ] && break
    sleep 0.1
done
[ -f "$work/zoom.png" ] || fail "Save Image As wrote no zoom.png"
"$render" --from "$work/zoom.png" -o "$work/zoom-again.png" >"$work/render.log" 2>&1 ||
    fail "vortilux-render --from failed: $(cat "$work/render.log")"
identify -format '%wx%h' "$work/zoom-again.png" | grep -qx "${w}x${h}" ||
    fail "the zoom was rendered at $(identify -format '%wx%h' "$work/zoom-again.png"), not ${w}x${h}"
viewer_wait_for_image "$work/zoom-again.png" ||
    fail "after the zoom $differing pixels differ from vortilux-render's rendering of its view"
echo "history end-to-end test: the zoom shows the view as vortilux-render draws it"

# Back: the file's picture, as the file holds it and as vortilux-render draws its view.
"$render" --from "$work/start.png" -o "$work/start-again.png" >"$work/render.log" 2>&1 ||
    fail "vortilux-render --from failed: $(cat "$work/render.log")"
differing=$(compare -metric AE "$work/start-again.png" "$work/start.png" null: 2>&1)
[ "$differing" = 0 ] || fail "vortilux-render draws the file's view with $differing other pixels"
# The closed dialog leaves the focus nowhere: a click on the empty MDI area, below and right of
# the child, gives it back to the frame.
viewer_click $((fx + fw - 30)) $((fy + fh - 30)) || fail "cannot click the frame"
viewer_wait_focus "$frame" "$patience" || fail "the frame has no keyboard focus for Back"
xdotool key alt+Left || fail "cannot press Alt+Left"
viewer_wait_for_image "$work/start-again.png" ||
    fail "after Back $differing pixels differ from the file's picture"
echo "history end-to-end test: Back showed the file's picture again"

xdotool key alt+Right || fail "cannot press Alt+Right"
viewer_wait_for_image "$work/zoom-again.png" || fail "after Forward $differing pixels differ from the zoom"
echo "history end-to-end test: Forward showed the zoom again"

viewer_close "$close_window" "$frame" "$viewer_pid" "$patience" || fail "the frame did not close"
viewer_pid=
[ "$viewer_status" -eq 0 ] || fail "the viewer ended with status $viewer_status"
if grep -vE '^(QStandardPaths: |qt\.[a-z.]+: )' "$work/viewer.err" | grep -q .; then
    fail "the viewer wrote to stderr"
fi
[ -s "$work/viewer.out" ] && fail "the viewer wrote to stdout: $(head -c 400 "$work/viewer.out")"
echo "history end-to-end test: the frame closed and the viewer ended with status 0"
