#!/usr/bin/env bash
# End-to-end: Mandelbrot.exe under Wine, driven with real mouse and keyboard
# input. After each step the client area must equal, pixel for pixel, the
# picture that the fractal core gives for the view the step should lead to
# (computed by e2e_reference, overlay switched off). Then 'q' must end the
# program normally and the ".Apfel" file type must be in the registry.
source "$(dirname "$0")/lib.sh"

E2E_REF=$E2E_BUILD/tests/e2e_reference.exe
[ -f "$E2E_EXE" ] || e2e_fail "missing $E2E_EXE"
[ -f "$E2E_PROBE" ] || e2e_fail "missing $E2E_PROBE"
[ -f "$E2E_REF" ] || e2e_fail "missing $E2E_REF"
out=$E2E_OUT/explore
rm -rf "$out"; mkdir -p "$out"
STEPS=()

cleanup() { [ -n "${E2E_PID:-}" ] && kill "$E2E_PID" 2>/dev/null; true; }
trap cleanup EXIT

reg_value() { # key -> the key's default value
  "$APFEL_WINE" reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *([^)]*) *REG_SZ *//p'
}

# The registration must be the program's doing: start without it.
for key in 'HKLM\Software\classes\.Apfel' 'HKLM\Software\classes\apfel_file'; do
  "$APFEL_WINE" reg delete "$key" /f >/dev/null 2>&1
done

# expect NAME: the client area must show the picture of the steps so far.
expect() {
  local name=$1 ref="$out/$1.ref.ppm"
  "$APFEL_WINE" "$E2E_REF" "Z:$ref" "$CW" "$CH" "${STEPS[@]}" >"$out/$name.view" 2>&1 \
    || e2e_fail "$name: reference failed: $(cat "$out/$name.view")"
  e2e_wait_match "$ref" "$out/$name.png" \
    || e2e_fail "$name: $E2E_DIFF pixels differ from the reference (${STEPS[*]}); see $out"
  e2e_log "$name: ${CW}x${CH} pixels exact ($(cut -d' ' -f1-5 "$out/$name.view"))"
}

step() { STEPS+=("$@"); }

e2e_start
e2e_wait_title "$E2E_TITLE" 20000 || e2e_fail "the window did not appear"
e2e_client || e2e_fail "no client rectangle"
e2e_log "window up, client ${CW}x${CH} at ${CX},${CY}"
e2e_focus || e2e_fail "no X window"

# The overlay has texts that no reference draws: switch it off. 'l' only
# recolours, so the picture must be the home view either way.
e2e_key l
expect 01-home

e2e_drag 120 90 420 310
step "drag:120,90,420,310"
expect 02-drag

e2e_move 200 200; sleep 0.1
xdotool click 3
step rclick
expect 03-zoom-out

e2e_key Left
step key:Left
expect 04-left

# Modifiers held explicitly: "key ctrl+Up" lets Control go before Up.
xdotool keydown ctrl key Up keyup ctrl
step key:ctrl+Up
expect 05-control-up

xdotool keydown shift key KP_Add keyup shift
step key:shift+KP_Add
expect 06-limit-fine

e2e_key plus
step key:plus
expect 07-limit

e2e_key p
step char:p
expect 08-palette

e2e_key e
step char:e
expect 09-mode

# Control+click: home, with the limit and colours kept.
e2e_move 50 50; sleep 0.1
xdotool keydown ctrl click 1 keyup ctrl
step ctrlclick
expect 10-home-again

# With the overlay on, the picture differs only where the texts stand.
e2e_key l
sleep 0.5
e2e_capture "$out/11-overlay.png"
"$APFEL_WINE" "$E2E_REF" "Z:$out/11.ref.ppm" "$CW" "$CH" "${STEPS[@]}" >/dev/null 2>&1
crop="$((CW - 60))x$((CH - 120))+30+90"
/usr/bin/convert "$out/11.ref.ppm" -crop "$crop" +repage "$out/11.inner.ref.png"
/usr/bin/convert "$out/11-overlay.png" -crop "$crop" +repage "$out/11.inner.png"
inner=$(e2e_diff_pixels "$out/11.inner.ref.png" "$out/11.inner.png")
total=$(e2e_diff_pixels "$out/11.ref.ppm" "$out/11-overlay.png")
[ "$total" -gt 100 ] || e2e_fail "overlay: only $total pixels show texts"
[ "$inner" = "0" ] || e2e_fail "overlay: $inner pixels changed away from the edges"
e2e_log "overlay: $total pixels of text at the edges, none inside"

e2e_quit_cleanly

grep -a -q -E "Error|Exception" "$E2E_OUT/app.log" && e2e_fail "error output: $(head -5 "$E2E_OUT/app.log")"

# The shell association written at start-up.
exe_win=$("$APFEL_WINE" winepath -w "$E2E_EXE" 2>/dev/null | tr -d '\r')
v=$(reg_value 'HKLM\Software\classes\.Apfel'); [ "$v" = "apfel_file" ] || e2e_fail ".Apfel -> '$v'"
v=$(reg_value 'HKLM\Software\classes\apfel_file' | iconv -f CP437 -t UTF-8)  # reg.exe writes the OEM code page
[ "$v" = "Apfelmännchen-/Mandelbrotdefinition" ] || e2e_fail "apfel_file -> '$v'"
v=$(reg_value 'HKLM\Software\classes\apfel_file\shell\open'); [ "$v" = "&open" ] || e2e_fail "verb -> '$v'"
v=$(reg_value 'HKLM\Software\classes\apfel_file\shell\open\command')
[ "$v" = "\"$exe_win\" \"%1\"" ] || e2e_fail "command -> '$v' (expected \"$exe_win\" \"%1\")"
"$APFEL_WINE" reg query 'HKLM\Software\classes\apfel_file\DefaultIcon' >/dev/null 2>&1 && e2e_fail "DefaultIcon left"
"$APFEL_WINE" reg query 'HKLM\Software\classes\apfel_file\shell\open\ddeexec' >/dev/null 2>&1 && e2e_fail "ddeexec left"
e2e_log "registry: .Apfel -> apfel_file, command $v"
echo "test_explore: passed"
