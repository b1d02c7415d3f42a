#!/usr/bin/env bash
# End-to-end: a burst of real keyboard and mouse input (arrows, limit keys,
# colour characters, clicks, drags, right clicks, Control+clicks) sent through
# X into Mandelbrot.exe under Wine as fast as xdotool can type. Afterwards the
# program must still be there and answer: 'R' must bring back exactly the home
# view's picture, and 'q' must end it with status 0.
#
# Keys that open dialogs or quit (q, Alt+X, Control+N/O/S) are left out, and
# Control never goes with the limit keys: doubling the limit at random would
# make single pictures take minutes.
#
#   E2E_BURST=N   number of input events (default 800: 1000 take about 95 s
#                 under Wine here, most of it xdotool typing and the pictures)
#   E2E_SEED=S    seed of the sequence (default 4711); printed on failure
source "$(dirname "$0")/lib.sh"

E2E_REF=$E2E_BUILD/tests/e2e_reference.exe
[ -f "$E2E_EXE" ] || e2e_fail "missing $E2E_EXE"
[ -f "$E2E_PROBE" ] || e2e_fail "missing $E2E_PROBE"
[ -f "$E2E_REF" ] || e2e_fail "missing $E2E_REF"
out=$E2E_OUT/input-burst
rm -rf "$out"; mkdir -p "$out"
BURST=${E2E_BURST:-800}
SEED=${E2E_SEED:-4711}

cleanup() { [ -n "${E2E_PID:-}" ] && kill "$E2E_PID" 2>/dev/null; true; }
trap cleanup EXIT

e2e_start
e2e_wait_title "$E2E_TITLE" 20000 || e2e_fail "the window did not appear"
e2e_client || e2e_fail "no client rectangle"
e2e_log "window up, client ${CW}x${CH} at ${CX},${CY}"
e2e_focus || e2e_fail "no X window"

# A smaller window, sized with the frame's corner as a user would, keeps each
# of the hundreds of pictures the burst asks for cheap.
corner_x=$((CX + CW + 1)) corner_y=$((CY + CH + 1))
xdotool mousemove "$corner_x" "$corner_y"; sleep 0.2
xdotool mousedown 1; sleep 0.2
xdotool mousemove $((corner_x - 100)) $((corner_y - 100)); sleep 0.2
xdotool mousemove $((CX + 420)) $((CY + 320)); sleep 0.2
xdotool mouseup 1; sleep 1
e2e_client || e2e_fail "no client rectangle after sizing"
[ "$CW" -le 500 ] && [ "$CH" -le 400 ] || e2e_fail "sizing with the frame did not work: ${CW}x${CH}"
e2e_log "sized to ${CW}x${CH}"

# The whole burst as one xdotool command chain, so nothing waits between
# events. Mouse positions stay inside the client area (the caption and frame
# that Wine draws itself would start moving or sizing the window).
RANDOM=$SEED
at() { echo "mousemove $((CX + 2 + RANDOM % (CW - 4))) $((CY + 2 + RANDOM % (CH - 4)))"; }
keys=(Left Right Up Down plus minus KP_Add KP_Subtract b B e g l p P r R space x 1)
chain=()
counts_keys=0 counts_mouse=0
for ((i = 0; i < BURST; i++)); do
  case $((RANDOM % 10)) in
    0 | 1 | 2 | 3 | 4)
      k=${keys[RANDOM % ${#keys[@]}]}
      case $k in
        Left | Right | Up | Down)
          case $((RANDOM % 4)) in
            0) chain+=(keydown ctrl key --delay 2 "$k" keyup ctrl) ;;
            1) chain+=(keydown shift key --delay 2 "$k" keyup shift) ;;
            *) chain+=(key --delay 2 "$k") ;;
          esac ;;
        *) chain+=(key --delay 2 "$k") ;;
      esac
      counts_keys=$((counts_keys + 1)) ;;
    5 | 6) chain+=($(at) click 1) ; counts_mouse=$((counts_mouse + 1)) ;;
    7) chain+=($(at) mousedown 1 $(at) $(at) mouseup 1) ; counts_mouse=$((counts_mouse + 1)) ;;
    8) chain+=($(at) click 3) ; counts_mouse=$((counts_mouse + 1)) ;;
    9) chain+=($(at) keydown ctrl click 1 keyup ctrl) ; counts_mouse=$((counts_mouse + 1)) ;;
  esac
done
# Modifiers and buttons up whatever happened.
chain+=(keyup ctrl keyup shift mouseup 1)

start=$SECONDS
xdotool "${chain[@]}" 2>"$out/xdotool.log" || e2e_fail "xdotool failed (seed $SEED): $(head -3 "$out/xdotool.log")"
e2e_log "sent $counts_keys keys and $counts_mouse mouse events in $((SECONDS - start)) s (seed $SEED)"

kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended during the burst (seed $SEED)"
probe wait "$E2E_TITLE" 1000 >/dev/null || e2e_fail "the window is gone after the burst (seed $SEED)"

# Answering: 'R' resets the view (the overlay switch stays as the burst left
# it). The queued input is worked off first, which took up to a minute on a
# slower machine, so allow three. The reference is the home view without
# overlay; a capture that matches it away from the edges but not at them shows
# the overlay, which 'l' switches off.
e2e_client || e2e_fail "no client rectangle after the burst"
"$APFEL_WINE" "$E2E_REF" "Z:$out/home.ref.ppm" "$CW" "$CH" >"$out/home.view" 2>&1 \
  || e2e_fail "reference failed: $(cat "$out/home.view")"
inner="$((CW - 60))x$((CH - 120))+30+90"
/usr/bin/convert "$out/home.ref.ppm" -crop "$inner" +repage "$out/home.inner.ref.png"
xdotool key R
deadline=$((SECONDS + 180)) overlay_off=0
while :; do
  import -window root -crop "${CW}x${CH}+${CX}+${CY}" +repage "$out/after.png" 2>/dev/null
  diff=$(e2e_diff_pixels "$out/home.ref.ppm" "$out/after.png")
  [ "$diff" = "0" ] && break
  if [ "$overlay_off" = 0 ]; then
    /usr/bin/convert "$out/after.png" -crop "$inner" +repage "$out/after.inner.png"
    if [ "$(e2e_diff_pixels "$out/home.inner.ref.png" "$out/after.inner.png")" = "0" ]; then
      xdotool key l; overlay_off=1
    fi
  fi
  [ $SECONDS -ge $deadline ] && e2e_fail "after 'R' the picture is not the home view: $diff pixels differ (seed $SEED); see $out"
  sleep 0.3
done
e2e_log "after the burst 'R' shows the home view, ${CW}x${CH} pixels exact ($((SECONDS - start)) s since the burst)"
probe wait Error 100 >/dev/null && e2e_fail "an error box is open: $(probe text Error)"

e2e_quit_cleanly "seed $SEED"

grep -a -q -E "Error|Exception|Thread Crash" "$E2E_OUT/app.log" && e2e_fail "error output: $(head -5 "$E2E_OUT/app.log")"
echo "test_input_burst: passed"
