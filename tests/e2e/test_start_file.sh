#!/usr/bin/env bash
# End-to-end: starting the explorer with a view file. A copy of the program in
# a folder with a blank in its name registers itself; opening a ".Apfel" file
# through the shell association (whose command must quote that path) then
# shows the file's view, pixel for pixel. A file that cannot be opened stops
# the start with an "Exception" box and exit status 255 (-1).
source "$(dirname "$0")/lib.sh"

E2E_REF=$E2E_BUILD/tests/e2e_reference.exe
for f in "$E2E_EXE" "$E2E_PROBE" "$E2E_REF"; do [ -f "$f" ] || e2e_fail "missing $f"; done
out=$E2E_OUT/start-file
rm -rf "$out"; mkdir -p "$out/Program Files/Apfel" "$out/my views"
copy="$out/Program Files/Apfel/Mandelbrot.exe"
cp "$E2E_EXE" "$copy"
cleanup() { [ -n "${E2E_PID:-}" ] && kill "$E2E_PID" 2>/dev/null; true; }
trap cleanup EXIT

view="$out/my views/spiral view.Apfel"
printf '<?xml version="1.0" encoding="iso-8859-1" ?>\r\n<mandelbrot>\r\n<area xMin="-0.8" xMax="-0.7" yMin="0.05" yMax="0.15" maxInterations="300" paletteIndex="4" colorMode="2" doGray="false" centerColor="1" />\r\n</mandelbrot>' >"$view"

# 1. The copy registers the file type with its own path, then quits.
E2E_EXE=$copy e2e_start
e2e_wait_title "$E2E_TITLE" 20000 || e2e_fail "the copy did not start"
e2e_focus
e2e_quit 20; status=$?
[ "$status" = "0" ] || e2e_fail "the copy did not end normally (status $status)"
E2E_PID=
command=$("$APFEL_WINE" reg query 'HKLM\Software\classes\apfel_file\shell\open\command' /ve 2>/dev/null | tr -d '\r' \
  | sed -n 's/^ *([^)]*) *REG_SZ *//p')
case "$command" in
  '"'*'Program Files\Apfel\Mandelbrot.exe" "%1"') e2e_log "registered: $command" ;;
  *) e2e_fail "command not quoted right: $command" ;;
esac

# 2. The shell opens the file with the registered command.
"$APFEL_WINE" start /wait /unix "$view" >"$E2E_OUT/start.log" 2>&1 &
E2E_PID=$!
e2e_wait_title "$E2E_TITLE" 20000 || e2e_fail "opening the file started no window"
e2e_client || e2e_fail "no client rectangle"
e2e_focus
xdotool key l
"$APFEL_WINE" "$E2E_REF" "Z:$out/view.ref.ppm" "$CW" "$CH" "view:-0.8,-0.7,0.05,0.15,300,4,2,0,1" >/dev/null \
  || e2e_fail "reference failed"
e2e_wait_match "$out/view.ref.ppm" "$out/view.png" 15 \
  || e2e_fail "the file's view: $E2E_DIFF pixels differ; see $out"
e2e_log "the file's view is shown, ${CW}x${CH} pixels exact"
e2e_quit 20 || e2e_fail "the program opened through the shell did not end normally"
E2E_PID=

# 3. A file that is not there.
# Wine quotes an argument with blanks, as the shell would.
e2e_start 'Z:\no such folder\missing.Apfel'
e2e_wait_title Exception 20000 || e2e_fail "no Exception box for a missing file"
text=$(probe text Exception)
e2e_log "Exception box: $text"
echo "$text" | grep -q -i "missing.Apfel" || e2e_fail "the box does not name the file: $text"
probe wait "$E2E_TITLE" 0 && e2e_fail "the window was created all the same"
xdotool key Return
e2e_wait_exit 20; status=$?
E2E_PID=
[ "$status" = "255" ] || e2e_fail "missing file: exit status $status, expected 255"
e2e_log "missing file: Exception box, exit status 255"
echo "test_start_file: passed"
