#!/usr/bin/env bash
# End-to-end: deep zoom with the mouse under Wine. Twenty drags, each of a
# tenth of the picture's width and height round its most colourful part, take
# the view some 1e-20 deep, far past where doubles tell pixels apart. The last
# picture must be detailed, and equal pixel for pixel the picture that
# apfel-render.exe makes of the view saved with Control+S; Control+N and then
# Control+O of that file must show it again.
source "$(dirname "$0")/lib.sh"

E2E_RENDER=$E2E_BUILD/explorer/apfel-render.exe
for f in "$E2E_EXE" "$E2E_PROBE" "$E2E_RENDER"; do [ -f "$f" ] || e2e_fail "missing $f"; done
out=$E2E_OUT/deep-zoom
rm -rf "$out"; mkdir -p "$out"
cleanup() { [ -n "${E2E_PID:-}" ] && kill "$E2E_PID" 2>/dev/null; true; }
trap cleanup EXIT
ZOOMS=${E2E_DEEP_ZOOMS:-20}
SAVE_TITLE="Apfelmännchen speichern"
OPEN_TITLE="Apfelmännchen öffnen"

# Captures until the picture has changed from $1 and then stays the same: a
# deep picture grows from coarse to fine, so the first change is a preview.
capture_new() { # previous capture
  local deadline=$((SECONDS + 120))
  while :; do
    e2e_capture "$2"
    [ "$(e2e_diff_pixels "$1" "$2")" != "0" ] && break
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.3
  done
  while :; do
    sleep 0.6
    e2e_capture "$2.again.png"
    [ "$(e2e_diff_pixels "$2" "$2.again.png")" = "0" ] && { rm -f "$2.again.png"; return 0; }
    mv "$2.again.png" "$2"
    [ $SECONDS -ge $deadline ] && return 1
  done
}

colours() { /usr/bin/convert "$1" -format %k info:; }

e2e_start
e2e_wait_title "$E2E_TITLE" 20000 || e2e_fail "the window did not appear"
e2e_client || e2e_fail "no client rectangle"
e2e_focus || e2e_fail "no X window"
e2e_log "window up, client ${CW}x${CH}"

# No overlay (its time differs between renderings); limit 1024.
e2e_key l
sleep 0.5
e2e_capture "$out/00.png"
for _ in 1 2 3; do e2e_key ctrl+plus; sleep 0.3; done
sleep 1
e2e_capture "$out/00.png"

prev="$out/00.png"
for i in $(seq -w 1 "$ZOOMS"); do
  read -r x0 y0 x1 y1 found < <(/usr/bin/convert "$prev" ppm:- | python3 "$E2E_ROOT/tests/e2e/deep_zoom_target.py")
  [ "${found:-0}" -gt 1 ] || e2e_fail "zoom $i: no detail left to zoom into; see $prev"
  e2e_focus
  e2e_drag "$x0" "$y0" "$x1" "$y1"
  capture_new "$prev" "$out/$i.png" || e2e_fail "zoom $i: the picture did not change"
  prev="$out/$i.png"
  e2e_log "zoom $i: ${x0},${y0}-${x1},${y1} ($found colours there), $(colours "$prev") colours"
done
final="$prev"
n=$(colours "$final")
[ "$n" -ge 20 ] || e2e_fail "the deepest picture has only $n colours; see $final"

# Control+S: the deep view as a file; apfel-render.exe draws the same picture.
e2e_focus
e2e_dialog ctrl+s "$SAVE_TITLE" "$(e2e_winpath "$out/deep")"
file="$out/deep.Apfel"
for _ in $(seq 1 50); do [ -f "$file" ] && break; sleep 0.1; done
[ -f "$file" ] || e2e_fail "no file written"
width=$(sed -n 's/.*xMin="\([^"]*\)" xMax="\([^"]*\)".*/\1 \2/p' "$file")
e2e_log "saved: xMin xMax = $width"
"$APFEL_WINE" "$E2E_RENDER" "$(e2e_winpath "$file")" -o "$(e2e_winpath "$out/render.png")" --size "${CW}x${CH}" \
  --no-progress >"$out/render.log" 2>&1 || e2e_fail "apfel-render.exe failed: $(cat "$out/render.log")"
diff=$(e2e_diff_pixels "$final" "$out/render.png")
[ "$diff" = "0" ] || e2e_fail "the window and apfel-render.exe differ in $diff pixels; see $out"
e2e_log "apfel-render.exe of the saved view: ${CW}x${CH} pixels equal"

# Control+N, then Control+O of the file: the same deep picture.
e2e_focus
e2e_key ctrl+n
capture_new "$final" "$out/new.png" || e2e_fail "Control+N changed nothing"
e2e_dialog ctrl+o "$OPEN_TITLE" "$(e2e_winpath "$file")"
e2e_focus
e2e_wait_match "$final" "$out/opened.png" 120 \
  || e2e_fail "the opened deep view differs in $E2E_DIFF pixels; see $out"
e2e_log "Control+O of the deep view: ${CW}x${CH} pixels equal"

e2e_quit_cleanly
echo "test_deep_zoom: passed"
