#!/usr/bin/env bash
# Benchmark of keyframe movies (bench/README.md, "Keyframe movies"): the
# processor time of a zoom at 30 frames per doubling made from keyframes
# (one per doubling at twice the size, then --assemble) against the same zoom
# rendered frame by frame, plain and with 2 x 2 samples (which is what a frame
# made from keyframes equals where it falls on one); and the assembly's peak
# memory. The zoom heads for the minibrot 1.6e-100 wide of bench/deep_movie.sh
# and stops DOUBLINGS zoom factors of 2 below the initial view.
#
#   bench/keyframe_movie.sh [DOUBLINGS [SIZE [LIMIT]]]     (default 10 640x360 2000)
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

# The minibrot's centre, and a region of the frames' shape DOUBLINGS below
# the initial view's 2.5 x 2.5 (the aspect follows the frame's).
cx=-0.74364340484186586352305214844042372847991509463915371485646463013571406070820384835031124562048660
cy=0.13182836118799636034117528052713952285858489570167280820275779309998550269969626820426838695480459
w=$(awk -v d="$doublings" 'BEGIN { printf "%.17g", 2.5 / 2 ^ d }')
h=$(awk -v w="$w" -v s="$size" 'BEGIN { split(s, p, "x"); printf "%.17g", w * p[2] / p[1] }')
"$render" --limit "$limit" --size 16x9 -o target.png --view \
  "$(awk -v c="$cx" -v w="$w" 'BEGIN { printf "%.20g", c - w / 2 }')" \
  "$(awk -v c="$cx" -v w="$w" 'BEGIN { printf "%.20g", c + w / 2 }')" \
  "$(awk -v c="$cy" -v h="$h" 'BEGIN { printf "%.20g", c - h / 2 }')" \
  "$(awk -v c="$cy" -v h="$h" 'BEGIN { printf "%.20g", c + h / 2 }')"

measure() { # command...: prints "user+system-seconds peak-KiB"
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >"$work/log" 2>&1
  awk '{ printf "%.2f %d\n", $1 + $2, $3 }' "$work/time"
}

read -r keys keysMem < <(measure "$render" --movie target.png --keyframes --size "$size" --threads 1 -o keyframes)
read -r assembly assemblyMem < <(measure "$render" --assemble keyframes --fps "$fps" --seconds-per-doubling 1 -o frames)
grep '^assembling' "$work/log"
frames=$(ls frames | wc -l)
read -r plain _ < <(measure "$render" --movie target.png --frames "$frames" --size "$size" --threads 1 -o plain)
read -r sampled _ < <(measure "$render" --movie target.png --frames "$frames" --size "$size" --supersample 2 \
  --threads 1 -o sampled)
echo "keyframes: $keys s ($(ls keyframes/keyframe-*.png | wc -l) keyframes, peak $((keysMem / 1024)) MiB)"
echo "assembly: $assembly s for $frames frames, peak $((assemblyMem / 1024)) MiB"
echo "frame by frame: $plain s plain, $sampled s with 2 x 2 samples"
awk -v k="$keys" -v a="$assembly" -v p="$plain" -v s="$sampled" \
  'BEGIN { printf "ratio %.2f against plain frames, %.2f against 2 x 2 samples\n", p / (k + a), s / (k + a) }'
