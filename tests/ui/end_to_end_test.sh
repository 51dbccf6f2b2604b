#!/usr/bin/env bash
# The installed viewer on a private X server, driven as a user drives it: Calculate through the
# menu with the mouse, the child's pixels on screen against vortilux-render for the same size,
# the Options dialog opened and cancelled, the image saved and opened in a second child, a slow
# Calculate chosen from the keyboard, About, the help index, and the frame closed. The program
# must end with status 0 and print nothing but Qt's own notices.
# Usage: end_to_end_test.sh INSTALLED-PREFIX BINDIR DATADIR CLOSE-WINDOW-HELPER
set -u

here=$(dirname "$0")
# shellcheck source=xvfb_session.sh
. "$here/xvfb_session.sh"
# shellcheck source=viewer_driver.sh
. "$here/viewer_driver.sh"

installed=$1 bindir=$2 datadir=$3 close_window=$4
work=$(mktemp -d)
viewer_pid=
# Every wait below ends as soon as the state it waits for holds; this bound, in seconds, is only
# how long a program that never gets there is given, and leaves room for a loaded machine.
patience=60
# The slow Calculate below takes about a second in a Release build and a minute in a Debug one;
# under a sanitizer and a loaded machine it is given this long to end.
rendering_patience=600

test_name="end-to-end test" test_slug=end-to-end
trap cleanup EXIT

# A copy of the installed tree whose help contents page is a plain magenta page: a help window
# that shows magenta has read the document installed beside the program.
cp -a "$installed" "$work/prefix" || fail "cannot copy the installed tree $installed"
help_page="$work/prefix/$datadir/vortilux/help/vorthelp.html"
[ -f "$help_page" ] || fail "the installed tree has no $datadir/vortilux/help/vorthelp.html"
printf '<html><body bgcolor="#ff00ff"><p>installed</p></body></html>\n' >"$help_page"
viewer="$work/prefix/$bindir/vortilux"
render="$work/prefix/$bindir/vortilux-render"

xvfb_start "$work" 1024x768x24 || fail "no X server"
# A private runtime folder keeps Qt from warning about a missing one.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# In a sanitizer build a leak still shows on stderr; the list of suppressions that matched does not.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

"$viewer" >"$work/viewer.out" 2>"$work/viewer.err" &
viewer_pid=$!

frame=$(viewer_wait_window '^Vortilux$' "$patience") || fail "the frame did not appear"
viewer_geometry "$frame" || fail "no geometry for the frame"
fx=$geom_x fy=$geom_y fw=$geom_w fh=$geom_h
if [ "$fx" -lt 0 ] || [ "$fy" -lt 0 ] || [ $((fx + fw)) -gt 1024 ] || [ $((fy + fh)) -gt 768 ]; then
    fail "the frame ${fw}x${fh}+${fx}+${fy} is not wholly on the 1024x768 screen"
fi
# A desktop on X11 finds the frame's desktop entry, and so its icon, by the window's class.
wm_class=$(sed -n 's/^StartupWMClass=//p' \
    "$work/prefix/$datadir/applications/io.github.vortilux.Vortilux.desktop")
xprop -id "$frame" WM_CLASS | grep -q "\"$wm_class\"\$" ||
    fail "the frame's class ($(xprop -id "$frame" WM_CLASS)) is not the desktop entry's '$wm_class'"

# The child's client area, before anything is drawn in it, is the largest patch of one colour
# that fills its bounding box: the area around the child is not a rectangle, and the menu bar
# and the title bars are broken by their texts.
client_rect() {
    import -window root -crop "${fw}x${fh}+${fx}+${fy}" +repage "$work/frame.png" || return 1
    convert "$work/frame.png" -define connected-components:verbose=true \
        -connected-components 4 null: |
        awk 'NR > 1 { split($2, g, /[x+]/); if (g[1] * g[2] == $4) print $4, g[1], g[2], g[3], g[4] }' |
        sort -n | tail -n 1
}
# Wait for the first paint: the frame's first screens may still be empty.
rect=
for _ in $(seq $((patience * 5))); do
    read -r area cw ch cx cy <<<"$(client_rect)"
    if [ -n "${area:-}" ] && [ "$cw" -ge 50 ] && [ "$ch" -ge 50 ]; then
        rect=yes
        break
    fi
    sleep 0.2
done
[ -n "$rect" ] || fail "no child client area found in the frame"
cx=$((fx + cx)) cy=$((fy + cy))
echo "end-to-end test: frame ${fw}x${fh}+${fx}+${fy}, child client area ${cw}x${ch}+${cx}+${cy}"
w=$cw h=$ch

# The image a child of that client size shows after Calculate with the first settings.
"$render" --size "${cw}x${ch}" -o "$work/expected.png" >"$work/render.log" 2>&1 ||
    fail "vortilux-render failed: $(cat "$work/render.log")"

# The item of a menu bar title chosen by its letter. The click on the title gives the frame the
# keyboard focus; a key sent before it holds the focus goes elsewhere.
choose_by_letter() {
    local x=$1 y=$2 letter=$3
    viewer_open_popup "$x" "$y" "$patience" >/dev/null &&
        viewer_wait_focus "$frame" "$patience" && xdotool key "$letter"
}

# The menu bar's first title, "Mandelbrot", starts near the frame's left edge.
menu_x=$((fx + 30)) menu_y=$((fy + 9))
popup=$(viewer_open_popup "$menu_x" "$menu_y" "$patience") || fail "the Mandelbrot menu did not open"
viewer_geometry "$popup" || fail "no geometry for the Mandelbrot menu"
# "Calculate" has no letter of its own: it is the first of four items and a separator.
viewer_click $((geom_x + geom_w / 2)) $((geom_y + geom_h / 10)) || fail "cannot click Calculate"

# The rendering grows on screen; it is done when the client area shows the expected image.
viewer_wait_for_image "$work/expected.png" ||
    fail "after Calculate $differing of $((cw * ch)) pixels of the child differ from vortilux-render"
echo "end-to-end test: Calculate shows every pixel as vortilux-render draws it"

# "Set Type..." by its letter; the Options dialog opens over the child, inside the frame.
choose_by_letter "$menu_x" "$menu_y" t || fail "cannot choose Set Type"
options=$(viewer_wait_window '^Options$' "$patience") || fail "the Options dialog did not open"
viewer_geometry "$options" || fail "no geometry for the Options dialog"
if [ "$geom_x" -lt "$fx" ] || [ "$geom_y" -lt "$fy" ] ||
    [ $((geom_x + geom_w)) -gt $((fx + fw)) ] || [ $((geom_y + geom_h)) -gt $((fy + fh)) ]; then
    fail "the Options dialog ${geom_w}x${geom_h}+${geom_x}+${geom_y} is not inside the frame"
fi
# Cancel sits at 225, 105 in the dialog's 260 x 126 units and is 30 x 14 of them.
viewer_click $((geom_x + geom_w * 240 / 260)) $((geom_y + geom_h * 112 / 126)) ||
    fail "cannot click Cancel"
viewer_wait_gone "$options" "$patience" || fail "Cancel did not close the Options dialog"
# What the dialog covered is painted again from the stored image once the program has seen it
# go; a Cancel that changed the image never gets back to it.
viewer_wait_for_image "$work/expected.png" ||
    fail "after the cancelled Options dialog $differing pixels of the child changed"
echo "end-to-end test: the Options dialog opened inside the frame and Cancel closed it"

# A file dialog's name field has the focus once the dialog has it: the whole name typed over,
# then Return.
answer_file_dialog() {
    local title=$1 file=$2 dialog
    dialog=$(viewer_wait_window "^$title\$" "$patience") || return 1
    viewer_wait_focus "$dialog" "$patience" || return 1
    xdotool key ctrl+a && xdotool type --delay 5 "$file" && xdotool key Return &&
        viewer_wait_gone "$dialog" "$patience"
}

# "Save Image As..." keeps the calculated image: a picture of the same pixels. The file is written
# under a temporary name and renamed, so once it is there it is whole.
saved="$work/saved.png"
choose_by_letter "$menu_x" "$menu_y" s || fail "cannot choose Save Image As"
answer_file_dialog "Save Image As" "$saved" || fail "the save dialog did not take the file name"
for _ in $(seq $((patience * 10))); do
    [ -f "$saved" ] && break
    sleep 0.1
done
[ -f "$saved" ] || fail "Save Image As wrote no $saved"
differing=$(compare -metric AE "$saved" "$work/expected.png" null: 2>&1)
[ "$differing" = 0 ] || fail "the saved picture differs from vortilux-render in $differing pixels"
echo "end-to-end test: Save Image As wrote the child's pixels"

# "Open Image..." shows it in a second child. The first one closes first ("Close All" of the
# Window menu), so that the second stands where it stood, and shows the picture at once.
choose_by_letter "$((fx + 250))" "$menu_y" l || fail "cannot choose Close All"
choose_by_letter "$menu_x" "$menu_y" o || fail "cannot choose Open Image"
answer_file_dialog "Open Image" "$saved" || fail "the open dialog did not take the file name"
viewer_wait_for_image "$work/expected.png" ||
    fail "the opened child shows $differing pixels other than the saved picture"
echo "end-to-end test: Open Image showed the saved picture in a second child"

# Calculate from the keyboard on a view that takes over a second: Alt+M opens "Mandelbrot" on
# "Calculate" and Enter, held as a hand holds it, chooses it. Letting go of Enter during the
# rendering must not stop it. The view: the Options dialog's Max. Iterations set to 999999.
choose_by_letter "$menu_x" "$menu_y" t || fail "cannot choose Set Type again"
options=$(viewer_wait_window '^Options$' "$patience") || fail "the Options dialog did not open again"
viewer_geometry "$options" || fail "no geometry for the Options dialog"
# Max. Iterations sits at 65, 10 and is 70 x 12 units; OK at 195, 105 and 24 x 14.
viewer_click $((geom_x + geom_w * 100 / 260)) $((geom_y + geom_h * 16 / 126)) ||
    fail "cannot click Max. Iterations"
viewer_wait_focus "$options" "$patience" || fail "the Options dialog has no keyboard focus"
xdotool key ctrl+a && xdotool type 999999 && xdotool key Tab || fail "cannot type the iterations"
viewer_click $((geom_x + geom_w * 207 / 260)) $((geom_y + geom_h * 112 / 126)) || fail "cannot click OK"
viewer_wait_gone "$options" "$patience" || fail "OK did not close the Options dialog"
"$render" --size "${cw}x${ch}" --iterations 999999 -o "$work/expected_deep.png" >"$work/render.log" 2>&1 ||
    fail "vortilux-render failed: $(cat "$work/render.log")"
xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) || fail "cannot move the pointer over the child"
viewer_wait_focus "$frame" "$patience" || fail "the frame has no keyboard focus after the Options dialog"
viewer_open_popup_with_key alt+m "$patience" >/dev/null || fail "Alt+M did not open the Mandelbrot menu"
# Enter goes up only once the rendering is under way, its stop dialog shown. The X server was
# started with a key repeat delay longer than any hold, so a held Enter never repeats.
xdotool keydown Return || fail "cannot press Enter"
working=$(viewer_wait_window '^Working\.\.\.$' "$patience") || fail "Enter did not start Calculate"
xdotool keyup Return || fail "cannot let go of Enter"
viewer_visible_windows | grep -qx "$working" ||
    fail "the rendering was over before Enter came up: the view is too quick to tell"
viewer_wait_gone "$working" "$rendering_patience" || fail "the slow Calculate did not end"
viewer_wait_for_image "$work/expected_deep.png" ||
    fail "after Calculate from the keyboard $differing of $((cw * ch)) pixels differ from vortilux-render"
echo "end-to-end test: Calculate chosen with Alt+M and a held Enter ran to the whole image"

# "Help" sits at the right end of the menu bar; its items are chosen by their letters.
help_x=$((fx + fw - 20))
# A key goes to the window with the focus, which the click on the menu bar gives the frame.
viewer_open_popup "$help_x" "$menu_y" "$patience" >/dev/null || fail "the Help menu did not open"
viewer_wait_focus "$frame" "$patience" || fail "the frame has no keyboard focus for the Help menu"
xdotool key a
about=$(viewer_wait_window '^About$' "$patience") || fail "About did not open its box"
viewer_wait_focus "$about" "$patience" || fail "the About box did not get the keyboard focus"
xdotool key Return
viewer_wait_gone "$about" "$patience" || fail "the About box did not close"
echo "end-to-end test: About opened its box and OK closed it"

viewer_open_popup "$help_x" "$menu_y" "$patience" >/dev/null ||
    fail "the Help menu did not open again"
viewer_wait_focus "$frame" "$patience" || fail "the frame has no keyboard focus for the Help menu"
xdotool key i
help=$(viewer_wait_window '^Vortilux Help$' "$patience") || fail "Index did not open the help window"
magenta=0
for _ in $(seq $((patience * 5))); do
    import -window "$help" "$work/help.png" 2>/dev/null
    magenta=$(convert "$work/help.png" -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
        -format '%[fx:int(mean*100)]' info: 2>/dev/null)
    [ "${magenta:-0}" -ge 50 ] && break
    sleep 0.2
done
[ "${magenta:-0}" -ge 50 ] ||
    fail "the help window does not show the installed contents page (${magenta:-0}% of it is its colour)"
echo "end-to-end test: Index showed the contents page installed beside the program"

viewer_close "$close_window" "$frame" "$viewer_pid" "$patience" || fail "the frame did not close"
viewer_pid=
[ "$viewer_status" -eq 0 ] || fail "the viewer ended with status $viewer_status"

# Qt's own notices start with "QStandardPaths:" or a logging category such as "qt.qpa.xcb:".
if grep -vE '^(QStandardPaths: |qt\.[a-z.]+: )' "$work/viewer.err" | grep -q .; then
    fail "the viewer wrote to stderr"
fi
[ -s "$work/viewer.out" ] && fail "the viewer wrote to stdout: $(head -c 400 "$work/viewer.out")"
echo "end-to-end test: the frame closed and the viewer ended with status 0"
