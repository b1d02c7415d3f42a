#!/usr/bin/env bash
# Benchmark of keyframe movies (bench/README.md, "Keyframe movies"): the
# processor time of a zoom at 30 frames per doubling made from keyframes
# (one per doubling at twice the size, then --assemble) against the same zoom
# rendered frame by frame, plain and with 2 x 2 samples (which is what a frame
# made from keyframes equals where it falls on one); and the assembly's peak
# memory. The zoom heads for the minibrot 1.6e-100 wide of bench/deep_movie.sh:
# from the initial view (or, with START_DOUBLINGS=S, from a view of the frame's
# shape 2.5 / 2^S wide about the minibrot) down DOUBLINGS zoom factors of 2.
# SAMPLED=0 leaves out the frames with 2 x 2 samples.
#
#   bench/keyframe_movie.sh [DOUBLINGS [SIZE [LIMIT]]]     (default 10 640x360 2000)
#   START_DOUBLINGS=310 SAMPLED=0 bench/keyframe_movie.sh 3 640x360 20000
#
# Uses the release build in BENCH_BUILD (default build/native-release; built
# here if apfel-render is missing) and writes below BENCH_BUILD/keyframe-bench.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build/native-release}
doublings=${1:-10}
size=${2:-640x360}
limit=${3:-2000}
fps=30
if [ ! -x "$build/explorer/apfel-render" ]; then
  cmake --preset native-release -B "$build" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target apfel-render
fi
render=$(realpath "$build/explorer/apfel-render")
work=$(realpath "$build")/keyframe-bench
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# Regions about the minibrot's centre, of the frames' shape, in full precision.
region() { # doublings below 2.5 wide: prints XMIN XMAX YMIN YMAX
  python3 - "$1" "$size" <<'PY'
import sys
from decimal import Decimal, getcontext
getcontext().prec = 160
cx = Decimal("-0.74364340484186586352305214844042372847991509463915371485646463013571406070820384835031124562048660")
cy = Decimal("0.13182836118799636034117528052713952285858489570167280820275779309998550269969626820426838695480459")
width, height = (int(v) for v in sys.argv[2].split("x"))
w = Decimal("2.5") / Decimal(2) ** int(sys.argv[1])
h = w * height / width
print(cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2)
PY
}
start=${START_DOUBLINGS:-0}
# shellcheck disable=SC2046
"$render" --limit "$limit" --size 16x9 -o target.png --view $(region $((start + doublings)))
from=()
if [ "$start" != 0 ]; then
  # shellcheck disable=SC2046
  "$render" --limit "$limit" --size 16x9 -o start.png --view $(region "$start")
  from=(start.png)
fi

measure() { # command...: prints "user+system-seconds peak-KiB"
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >"$work/log" 2>&1
  awk '{ printf "%.2f %d\n", $1 + $2, $3 }' "$work/time"
}

read -r keys keysMem < <(measure "$render" --movie "${from[@]}" target.png --keyframes --size "$size" --threads 1 -o keyframes)
read -r assembly assemblyMem < <(measure "$render" --assemble keyframes --fps "$fps" --seconds-per-doubling 1 -o frames)
grep '^assembling' "$work/log"
frames=$(ls frames | wc -l)
read -r plain _ < <(measure "$render" --movie "${from[@]}" target.png --frames "$frames" --size "$size" --threads 1 -o plain)
sampled=0
if [ "${SAMPLED:-1}" != 0 ]; then
  read -r sampled _ < <(measure "$render" --movie "${from[@]}" target.png --frames "$frames" --size "$size" \
    --supersample 2 --threads 1 -o sampled)
fi
echo "keyframes: $keys s ($(ls keyframes/keyframe-*.png | wc -l) keyframes, peak $((keysMem / 1024)) MiB)"
echo "assembly: $assembly s for $frames frames, peak $((assemblyMem / 1024)) MiB"
echo "frame by frame: $plain s plain, $sampled s with 2 x 2 samples"
awk -v k="$keys" -v a="$assembly" -v p="$plain" -v s="$sampled" \
  'BEGIN { printf "ratio %.2f against plain frames, %.2f against 2 x 2 samples\n", p / (k + a), s / (k + a) }'
