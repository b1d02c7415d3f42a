#!/usr/bin/env bash
# End-to-end: the window stays responsive while a deep picture is computed.
# The program starts with a view 1e-100 wide round a minibrot whose picture
# (most pixels run to the limit of 100,000) takes several
# seconds; meanwhile the window is moved by its caption, is covered and
# repaints what was covered, a right click starts the zoomed-out picture (the
# view saved with Control+S right after it is twice as wide), whose finished
# picture equals apfel-render.exe's pixel for pixel, and 'q' during the next
# picture ends the program with status 0 within a second or so.
source "$(dirname "$0")/lib.sh"

E2E_RENDER=$E2E_BUILD/explorer/apfel-render.exe
for f in "$E2E_EXE" "$E2E_PROBE" "$E2E_RENDER"; do [ -f "$f" ] || e2e_fail "missing $f"; done
out=$E2E_OUT/deep-responsive
rm -rf "$out"; mkdir -p "$out"
cover_pid=
cleanup() {
  [ -n "$cover_pid" ] && kill "$cover_pid" 2>/dev/null
  [ -n "${E2E_PID:-}" ] && kill "$E2E_PID" 2>/dev/null
  true
}
trap cleanup EXIT
SAVE_TITLE="Apfelmännchen speichern"
LIMIT=${E2E_RESPONSIVE_LIMIT:-100000}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

view="$out/minibrot.Apfel"
x=-0.7436434048418658635230521484404237284799150946391537148564646301357140607082038483503112456204866001712722354932676651631920066
y=0.131828361187996360341175280527139522858584895701672808202757793099985502699696268204268386954804599615314111296872513123902369415
read -r xmin xmax ymin ymax < <(python3 -c "
from decimal import Decimal as D, getcontext
getcontext().prec = 200
x, y, h = D('$x'), D('$y'), D('5e-101')
print(x - h, x + h, y - h, y + h)")
printf '<?xml version="1.0" encoding="iso-8859-1" ?>\r\n<mandelbrot>\r\n<area xMin="%s" xMax="%s" yMin="%s" yMax="%s" maxInterations="%s" paletteIndex="0" colorMode="1" doGray="false" centerColor="0" />\r\n</mandelbrot>' "$xmin" "$xmax" "$ymin" "$ymax" "$LIMIT" >"$view"

e2e_start "$(e2e_winpath "$view")"
e2e_wait_title "$E2E_TITLE" 20000 || e2e_fail "the window did not appear"
e2e_client || e2e_fail "no client rectangle"
e2e_focus || e2e_fail "no X window"
# No overlay: its time differs from apfel-render's picture. Then the limit
# one up (Shift+plus), which starts a new picture from here on.
e2e_key l
sleep 0.3
e2e_key shift+plus
sleep 1
e2e_log "window up, client ${CW}x${CH}, limit $LIMIT"
# The premise: the picture is still growing.
import -window root -crop "${CW}x${CH}+${CX}+${CY}" +repage "$out/growing-1.png" 2>/dev/null
sleep 0.5
import -window root -crop "${CW}x${CH}+${CX}+${CY}" +repage "$out/growing-2.png" 2>/dev/null
[ "$(e2e_diff_pixels "$out/growing-1.png" "$out/growing-2.png")" != "0" ] \
  || e2e_fail "the picture is not growing any more; raise E2E_RESPONSIVE_LIMIT"

# 1. Moving: dragging the caption (Wine draws it itself here) moves the
# window, which only its own thread can do, in the modal loop of the move.
x0=$CX; y0=$CY
t0=$(now_ms)
xdotool mousemove $((CX + 120)) $((CY - 10)); sleep 0.1
xdotool mousedown 1; sleep 0.1
xdotool mousemove $((CX + 150)) $((CY + 10)); sleep 0.1
xdotool mousemove $((CX + 180)) $((CY + 30)); sleep 0.2
xdotool mouseup 1
moved=
for _ in $(seq 1 40); do
  e2e_client && [ "$CX" != "$x0" ] && { moved=1; break; }
  sleep 0.05
done
[ -n "$moved" ] || e2e_fail "the window did not move (client still at $CX,$CY)"
e2e_log "moved: client from $x0,$y0 to $CX,$CY within $(( $(now_ms) - t0 )) ms"

# 2. Covering: another window over the picture, then gone; the picture must
# come back where it was covered.
/usr/bin/convert -size "${CW}x${CH}" xc:'#FF00FF' "$out/cover.png"
display -geometry "+${CX}+${CY}" "$out/cover.png" &
cover_pid=$!
sleep 1.5
import -window root -crop "${CW}x${CH}+${CX}+${CY}" +repage "$out/covered.png" 2>/dev/null
magenta() { /usr/bin/convert "$1" -fill black +opaque '#FF00FF' -fill white -opaque '#FF00FF' -format '%[fx:int(mean*w*h+0.5)]' info:; }
[ "$(magenta "$out/covered.png")" -gt $(( CW * CH / 2 )) ] || e2e_log "note: the cover did not show (no harm to the test)"
kill "$cover_pid"; cover_pid=
t0=$(now_ms)
repainted=
for _ in $(seq 1 40); do
  import -window root -crop "${CW}x${CH}+${CX}+${CY}" +repage "$out/uncovered.png" 2>/dev/null
  [ "$(magenta "$out/uncovered.png")" = "0" ] && { repainted=1; break; }
  sleep 0.05
done
[ -n "$repainted" ] || e2e_fail "the covered part was not repainted; see $out/uncovered.png"
e2e_log "uncovered: repainted within $(( $(now_ms) - t0 )) ms"

# 3. A right click while the picture grows starts the zoomed-out one at once:
# the view saved right after it is twice as wide.
e2e_focus
e2e_move $((CW / 2)) $((CH / 2))
xdotool click 3
e2e_dialog ctrl+s "$SAVE_TITLE" "$(e2e_winpath "$out/wider")"
file="$out/wider.Apfel"
for _ in $(seq 1 50); do [ -f "$file" ] && break; sleep 0.1; done
[ -f "$file" ] || e2e_fail "no file written"
ratio=$(python3 - "$view" "$file" <<'PY'
import re, sys
from decimal import Decimal, getcontext
getcontext().prec = 200
def width(path):
    text = open(path, encoding="latin-1").read()
    lo = Decimal(re.search(r'xMin="([^"]*)"', text).group(1))
    hi = Decimal(re.search(r'xMax="([^"]*)"', text).group(1))
    return hi - lo
print("%.6f" % (width(sys.argv[2]) / width(sys.argv[1])))
PY
)
[ "$ratio" = "2.000000" ] || e2e_fail "the view after the right click is $ratio times as wide, not 2"
e2e_log "right click: the new view is twice as wide"

# 4. The zoomed-out picture, once finished, is apfel-render.exe's.
t0=$(now_ms)
"$APFEL_WINE" "$E2E_RENDER" "$(e2e_winpath "$file")" -o "$(e2e_winpath "$out/render.png")" --size "${CW}x${CH}" \
  --no-progress >"$out/render.log" 2>&1 || e2e_fail "apfel-render.exe failed: $(cat "$out/render.log")"
e2e_log "apfel-render.exe took $(( $(now_ms) - t0 )) ms for the zoomed-out picture"
e2e_focus
e2e_wait_match "$out/render.png" "$out/final.png" 300 \
  || e2e_fail "the finished picture differs from apfel-render.exe's in $E2E_DIFF pixels; see $out"
e2e_log "finished picture equals apfel-render.exe's (${CW}x${CH})"

# 5. 'q' while the next picture grows.
e2e_key ctrl+z
sleep 1
t0=$(now_ms)
xdotool key q
e2e_wait_exit 20; status=$?
took=$(( $(now_ms) - t0 ))
E2E_PID=
[ "$status" = "0" ] || e2e_fail "'q' during a picture: exit status $status"
[ "$took" -le "${E2E_QUIT_MS:-1500}" ] || e2e_fail "'q' during a picture took $took ms"
probe gone "$E2E_TITLE" 2000 || e2e_fail "the window is still there"
e2e_log "'q' during a picture ended the program with status 0 in $took ms"
echo "test_deep_responsive: passed"
