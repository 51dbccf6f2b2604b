#!/usr/bin/env bash
# Installs the build into a fresh prefix, as `make install PREFIX=...` does, and checks what a
# user gets: every file in its place, a valid desktop entry and metainfo, icons of their sizes,
# man pages that list every option of the viewer and of the renderer, a desktop entry that opens
# the files it is given, and a renderer that works from anywhere.
# The end-to-end test runs the viewer from this prefix afterwards.
# Usage: install_test.sh CMAKE BUILD-DIR PREFIX BINDIR DATADIR MANDIR SOURCE-DIR
set -u

cmake=$1 build=$2 prefix=$3 bindir=$4 datadir=$5 mandir=$6 source=$7
app_id=io.github.vortilux.Vortilux
failures=0

fail() {
    echo "install test: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$prefix"
if ! "$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
    sed 's/^/  install: /' "$prefix.log" >&2
    echo "install test: cmake --install failed" >&2
    exit 1
fi

expected=(
    "$bindir/vortilux"
    "$bindir/vortilux-render"
    "$datadir/applications/$app_id.desktop"
    "$datadir/metainfo/$app_id.metainfo.xml"
    "$datadir/icons/hicolor/32x32/apps/$app_id.png"
    "$datadir/icons/hicolor/48x48/apps/$app_id.png"
    "$datadir/icons/hicolor/128x128/apps/$app_id.png"
    "$datadir/icons/hicolor/scalable/apps/$app_id.svg"
    "$datadir/vortilux/help/vorthelp.html"
    "$datadir/vortilux/help/using-help.html"
    "$datadir/vortilux/help/finding-your-way-back.html"
    "$mandir/man1/vortilux.1"
    "$mandir/man1/vortilux-render.1"
)
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for program in vortilux vortilux-render; do
    [ -x "$prefix/$bindir/$program" ] || fail "not executable: $bindir/$program"
done
# The help is the document of the source tree, not a stale copy.
for page in vorthelp.html using-help.html finding-your-way-back.html; do
    cmp -s "$source/resources/help/$page" "$prefix/$datadir/vortilux/help/$page" ||
        fail "installed help page $page differs from resources/help/$page"
done

for size in 32 48 128; do
    icon="$prefix/$datadir/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -f "$icon" ] || continue
    got=$(identify -format '%m %wx%h' "$icon" 2>&1)
    [ "$got" = "PNG ${size}x${size}" ] || fail "icon ${size}x${size} is '$got'"
done

desktop="$prefix/$datadir/applications/$app_id.desktop"
if [ -f "$desktop" ]; then
    if ! out=$(desktop-file-validate "$desktop" 2>&1); then
        fail "desktop-file-validate: $out"
    elif grep -qE '(error|warning):' <<<"$out"; then
        fail "desktop-file-validate: $out"
    fi
    # Its program and icon are the installed ones.
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$prefix/$bindir/$exec_name" ] || fail "the entry starts '$exec_name', which is not installed"
    icon_name=$(sed -n 's/^Icon=//p' "$desktop")
    [ "$icon_name" = "$app_id" ] || fail "the entry's icon is '$icon_name', not $app_id"
    grep -qx 'Name=Vortilux' "$desktop" || fail "the entry's Name is not Vortilux"
    grep -qx 'Categories=Graphics;Education;' "$desktop" || fail "the entry's categories changed"
    # A file manager's "Open with" hands the viewer the pictures it was given.
    grep -qE '^Exec=[^ ]+ %F$' "$desktop" || fail "the entry's Exec does not pass the files (%F)"
    grep -qE '^MimeType=(.*;)?image/png;' "$desktop" || fail "the entry's MimeType lacks image/png"
fi

metainfo="$prefix/$datadir/metainfo/$app_id.metainfo.xml"
if [ -f "$metainfo" ]; then
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $app_id.desktop"
fi

# The renderer works from any directory, with nothing of the build tree around it.
render="$prefix/$bindir/vortilux-render"
elsewhere=$(mktemp -d)
if [ -x "$render" ]; then
    if ! (cd "$elsewhere" && "$render" -o a.png >render.log 2>&1); then
        fail "vortilux-render -o a.png failed: $(cat "$elsewhere/render.log")"
    else
        got=$(identify -format '%m %wx%h' "$elsewhere/a.png" 2>&1)
        [ "$got" = "PNG 640x480" ] || fail "vortilux-render -o a.png made '$got', not a 640x480 PNG"
    fi

fi
rm -rf "$elsewhere"

# Every option that a program's --help lists has an entry in its man page, and the man page no
# other: the help's lines that start with an option, the man page's tagged paragraphs. The
# viewer answers --help with no display.
for program in vortilux-render vortilux; do
    [ -x "$prefix/$bindir/$program" ] || continue
    help_options=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        "$prefix/$bindir/$program" --help 2>&1 | grep -E '^ +-' | sed 's/^ *//; s/  .*//' |
        grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
    man_options=$(awk '/^\.TP/ { getline; print }' "$prefix/$mandir/man1/$program.1" |
        sed 's/\\-/-/g' | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
    if [ -z "$help_options" ]; then
        fail "$program --help lists no options"
    elif [ "$help_options" != "$man_options" ]; then
        fail "$program --help and its man page list different options:
$(diff <(echo "$help_options") <(echo "$man_options") | sed -n 's/^[<>]/  &/p')
  (< only in --help, > only in the man page)"
    fi
done

if [ "$failures" -ne 0 ]; then
    echo "install test: $failures failure(s) in the installed tree $prefix" >&2
    exit 1
fi
echo "install test: the installed tree $prefix is complete and valid"
