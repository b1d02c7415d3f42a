#!/usr/bin/env bash
# End-to-end: the minibrot key with real input under Wine. From a view beside
# the period-3 minibrot, 'm' zooms to a view whose centre is the nucleus (its
# orbit returns to 0 after exactly three steps, read from the view that
# Control+C copies); Control+Z goes back to the start. From a view where
# every point escapes, 'm' changes nothing.
source "$(dirname "$0")/lib.sh"

for f in "$E2E_EXE" "$E2E_PROBE"; do [ -f "$f" ] || e2e_fail "missing $f"; done
out=$E2E_OUT/minibrot-key
rm -rf "$out"; mkdir -p "$out"
cleanup() { [ -n "${E2E_PID:-}" ] && kill "$E2E_PID" 2>/dev/null; true; }
trap cleanup EXIT

view_file() { # file xMin xMax yMin yMax
  printf '<?xml version="1.0" encoding="iso-8859-1" ?>\r\n<mandelbrot>\r\n<area xMin="%s" xMax="%s" yMin="%s" yMax="%s" maxInterations="128" paletteIndex="0" colorMode="1" doGray="false" centerColor="0" />\r\n</mandelbrot>' \
    "$2" "$3" "$4" "$5" >"$1"
}

# The view on the clipboard (Control+C) as "xMin xMax yMin yMax".
clipboard_bounds() {
  e2e_key ctrl+c
  sleep 0.5
  probe cliptext | sed -n 's/.*xMin="\([^"]*\)" xMax="\([^"]*\)" yMin="\([^"]*\)" yMax="\([^"]*\)".*/\1 \2 \3 \4/p'
}

# The lowest n <= 10 at which the centre's orbit is within 1e-9 of 0; 0 if none.
centre_period() { # xMin xMax yMin yMax
  python3 -c '
import sys
x0, x1, y0, y1 = map(float, sys.argv[1:5])
c = complex((x0 + x1) / 2, (y0 + y1) / 2)
z = 0
for n in range(1, 11):
    z = z * z + c
    if abs(z) < 1e-9:
        print(n); break
else:
    print(0)' "$@"
}

view_file "$out/beside.Apfel" -1.8 -1.72 -0.03 0.03
e2e_start "$(e2e_winpath "$out/beside.Apfel")"
e2e_wait_title "$E2E_TITLE" 20000 || e2e_fail "the window did not appear"
e2e_client || e2e_fail "no client rectangle"
e2e_focus
sleep 0.5
start=$(clipboard_bounds)
[ -n "$start" ] || e2e_fail "no view on the clipboard"
e2e_capture "$out/start.png"

# 1. 'm' frames the period-3 minibrot round its nucleus.
e2e_key m
sleep 1
e2e_capture "$out/minibrot.png"
bounds=$(clipboard_bounds)
# shellcheck disable=SC2086
period=$(centre_period $bounds)
[ "$period" = "3" ] || e2e_fail "after 'm' the view '$bounds' has no centre of period 3 (found '$period')"
diff=$(e2e_diff_pixels "$out/start.png" "$out/minibrot.png")
[ "$diff" -gt 0 ] || e2e_fail "'m' did not change the picture"
e2e_log "'m': a view centred on the period-3 nucleus ($bounds)"

# 2. Control+Z goes back to the start.
e2e_key ctrl+z
sleep 1
back=$(clipboard_bounds)
[ "$back" = "$start" ] || e2e_fail "Control+Z after 'm' shows '$back', not the start view"
e2e_log "Control+Z: the start view again"
e2e_quit_cleanly "after the minibrot key"

# 3. Where every point escapes, 'm' leaves the view alone.
view_file "$out/outside.Apfel" 0.44 0.46 1.09 1.11
e2e_start "$(e2e_winpath "$out/outside.Apfel")"
e2e_wait_title "$E2E_TITLE" 20000 || e2e_fail "the window did not appear"
e2e_focus
sleep 0.5
before=$(clipboard_bounds)
e2e_key m
sleep 1
after=$(clipboard_bounds)
[ -n "$before" ] && [ "$after" = "$before" ] || e2e_fail "'m' without a minibrot changed the view to '$after'"
e2e_log "'m' without a minibrot: the view stays"
e2e_quit_cleanly "after 'm' found nothing"
