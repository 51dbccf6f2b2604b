#!/usr/bin/env bash
# The installed viewer zooms a deep view by mouse, on a private X server: a picture of a view at
# an extent of 1e-20, far below what doubles tell apart, is given on the command line; three
# times over a rectangle is dragged over its middle and Calculate chosen, and each zoom, saved
# with Save Image As, is drawn again by vortilux-render from the digits the picture keeps. The
# screen must show every pixel as vortilux-render draws it, each zoom a quarter of the extent
# before it. The program must end with status 0 and print nothing but Qt's own notices.
# Usage: deep_end_to_end_test.sh INSTALLED-PREFIX BINDIR CLOSE-WINDOW-HELPER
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

test_name="deep end-to-end test" test_slug=deep-end-to-end
trap cleanup EXIT

# The picture: the branch point of three arms in the 1/3 limb (a point whose orbit lands on a
# fixed point after four updates), a third of a pixel off the centre; the arms stay as detailed
# at every depth. Its numbers have more digits than a double holds.
w=240 h=180
"$render" --size "${w}x${h}" --left=-0.101096363845622161032470630923807750648990628 \
    --top=0.956286510809141500776114576248495954328351855 --extent=1e-20 --iterations 2000 \
    --palette redblue -o "$work/view0.png" >"$work/render.log" 2>&1 ||
    fail "vortilux-render failed: $(cat "$work/render.log")"
# The middle of the picture, where the arms meet: nothing else on the screen looks like it.
convert "$work/view0.png" -crop "24x24+$((w / 2 - 12))+$((h / 2 - 12))" +repage "$work/middle.png" ||
    fail "cannot crop the middle"

xvfb_start "$work" 1024x768x24 || fail "no X server"
viewer_start_on "$work/view0.png" "$work/middle.png" $((w / 2 - 12)) $((h / 2 - 12))

# The client area's middle, as the screen shows it now.
look_at_middle() {
    import -window root -crop "24x24+$((cx + w / 2 - 12))+$((cy + h / 2 - 12))" +repage "$1"
}

# A text setting of a picture file.
picture_setting() {
    identify -format "%[$2]" "$1"
}

# A - B of two decimal texts of any length, as a double: the texts are subtracted digit by digit,
# so that a difference far below the numbers' own ulp is exact to a double's precision.
decimal_difference() {
    awk -v a="$1" -v b="$2" '
        function parse(s, part) {
            part["sign"] = 1
            if (substr(s, 1, 1) == "-") { part["sign"] = -1; s = substr(s, 2) }
            else if (substr(s, 1, 1) == "+") { s = substr(s, 2) }
            part["exp"] = 0
            if (match(s, /[eE]/)) { part["exp"] = substr(s, RSTART + 1) + 0; s = substr(s, 1, RSTART - 1) }
            dot = index(s, ".")
            if (dot) { part["digits"] = substr(s, 1, dot - 1) substr(s, dot + 1); part["exp"] -= length(s) - dot }
            else { part["digits"] = s }
        }
        function pad(s, n) { while (length(s) < n) s = "0" s; return s }
        function zeros(n,   s) { s = ""; while (n-- > 0) s = s "0"; return s }
        # x - y of digit strings of one length, x >= y.
        function minus(x, y,   i, d, borrow, r) {
            r = ""; borrow = 0
            for (i = length(x); i >= 1; i--) {
                d = substr(x, i, 1) - substr(y, i, 1) - borrow
                borrow = d < 0; if (borrow) d += 10
                r = d r
            }
            return r
        }
        function add(x, y,   i, d, carry, r) {
            r = ""; carry = 0
            for (i = length(x); i >= 1; i--) {
                d = substr(x, i, 1) + substr(y, i, 1) + carry
                carry = d >= 10; if (carry) d -= 10
                r = d r
            }
            return carry r
        }
        function value(r, scale) {
            sub(/^0+/, "", r)
            if (r == "") return 0
            n = length(r) < 15 ? length(r) : 15
            return substr(r, 1, n) * 10 ^ (length(r) - n + scale)
        }
        BEGIN {
            parse(a, A); parse(b, B)
            scale = A["exp"] < B["exp"] ? A["exp"] : B["exp"]
            x = A["digits"] zeros(A["exp"] - scale); y = B["digits"] zeros(B["exp"] - scale)
            n = length(x) > length(y) ? length(x) : length(y); x = pad(x, n + 1); y = pad(y, n + 1)
            if (A["sign"] != B["sign"]) { printf "%.17g\n", A["sign"] * value(add(x, y), scale); exit }
            if (x >= y) printf "%.17g\n", A["sign"] * value(minus(x, y), scale)
            else printf "%.17g\n", -A["sign"] * value(minus(y, x), scale)
        }'
}

# Whether the number $1 is $2 to six digits.
about() {
    awk -v x="$1" -v y="$2" 'BEGIN { r = x / y; exit !(r > 0.999999 && r < 1.000001) }'
}

viewer_wait_for_image "$work/view0.png" ||
    fail "the deep picture on the command line shows $differing pixels other than the file's"
echo "deep end-to-end test: the deep picture on the command line is shown whole at once"
extent0=$(picture_setting "$work/view0.png" Extent)

# Each zoom: a rectangle a quarter of the client area's height dragged over its middle, then
# Calculate from the keyboard (Alt+M opens "Mandelbrot" on "Calculate", Enter chooses it). The
# press on the child gives the frame the keyboard focus, which a closed save dialog leaves nowhere.
for zoom in 1 2 3; do
    before="$work/view$((zoom - 1)).png" saved="$work/zoom$zoom.png"
    look_at_middle "$work/middle-before.png"
    xdotool mousemove $((cx + 90)) $((cy + 68)) mousedown 1 || fail "cannot press the button"
    xdotool mousemove $((cx + 120)) $((cy + 90)) mousemove $((cx + 150)) $((cy + 113)) mouseup 1 ||
        fail "cannot drag the rectangle"
    viewer_wait_focus "$frame" "$patience" || fail "the frame has no keyboard focus for zoom $zoom"
    viewer_open_popup_with_key alt+m "$patience" >/dev/null ||
        fail "Alt+M did not open the Mandelbrot menu for zoom $zoom"
    xdotool key Return || fail "cannot choose Calculate"
    # The zoom is done when the middle shows something else and the stop dialog has gone: a key
    # sent during the rendering would stop it.
    for _ in $(seq $((patience * 5))); do
        look_at_middle "$work/middle-now.png"
        [ "$(compare -metric AE "$work/middle-now.png" "$work/middle-before.png" null: 2>&1)" != 0 ] &&
            ! xdotool search --onlyvisible --name '^Working\.\.\.$' >/dev/null 2>&1 && break
        sleep 0.2
    done
    viewer_open_popup_with_key alt+m "$patience" >/dev/null || fail "Alt+M did not open the menu again"
    xdotool key s || fail "cannot choose Save Image As"
    dialog=$(viewer_wait_window '^Save Image As$' "$patience") || fail "the save dialog did not open"
    viewer_wait_focus "$dialog" "$patience" || fail "the save dialog has no keyboard focus"
    xdotool key ctrl+a && xdotool type --delay 5 "$saved" && xdotool key Return ||
        fail "cannot type the file name"
    viewer_wait_gone "$dialog" "$patience" || fail "the save dialog did not close"
    for _ in $(seq $((patience * 10))); do
        [ -f "$saved" ] && break
        sleep 0.1
    done
    [ -f "$saved" ] || fail "Save Image As wrote no $saved"

    # The saved view is the rectangle's: its top-left corner 90 and 68 pixels of the view before
    # it from that view's corner, a quarter of its extent, in digits that no double holds.
    extent=$(picture_setting "$saved" Extent) previous=$(picture_setting "$before" Extent)
    about "$extent" "$(awk -v e="$extent0" -v k="$zoom" 'BEGIN { printf "%.17g", e / 4 ^ k }')" ||
        fail "zoom $zoom has the extent $extent, not a quarter of $previous"
    spacing=$(awk -v e="$previous" -v h="$h" 'BEGIN { printf "%.17g", e / h }')
    right=$(decimal_difference "$(picture_setting "$saved" Left)" "$(picture_setting "$before" Left)")
    down=$(decimal_difference "$(picture_setting "$before" Top)" "$(picture_setting "$saved" Top)")
    about "$right" "$(awk -v s="$spacing" 'BEGIN { printf "%.17g", 90 * s }')" ||
        fail "zoom $zoom starts $right right of the view before it, not 90 of its pixels"
    about "$down" "$(awk -v s="$spacing" 'BEGIN { printf "%.17g", 68 * s }')" ||
        fail "zoom $zoom starts $down below the view before it, not 68 of its pixels"
    "$render" --from "$saved" -o "$work/view$zoom.png" >"$work/render.log" 2>&1 ||
        fail "vortilux-render --from failed: $(cat "$work/render.log")"
    differing=$(compare -metric AE "$work/view$zoom.png" "$before" null: 2>&1)
    [ "$differing" != 0 ] || fail "zoom $zoom draws the same image as the view before it"
    viewer_wait_for_image "$work/view$zoom.png" ||
        fail "after zoom $zoom $differing pixels differ from vortilux-render's rendering of its view"
    echo "deep end-to-end test: zoom $zoom (extent $extent) shows the view as vortilux-render draws it"
done

viewer_close "$close_window" "$frame" "$viewer_pid" "$patience" || fail "the frame did not close"
viewer_pid=
[ "$viewer_status" -eq 0 ] || fail "the viewer ended with status $viewer_status"
if grep -vE '^(QStandardPaths: |qt\.[a-z.]+: )' "$work/viewer.err" | grep -q .; then
    fail "the viewer wrote to stderr"
fi
[ -s "$work/viewer.out" ] && fail "the viewer wrote to stdout: $(head -c 400 "$work/viewer.out")"
echo "deep end-to-end test: the frame closed and the viewer ended with status 0"
