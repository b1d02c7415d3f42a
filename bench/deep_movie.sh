#!/usr/bin/env bash
# Benchmark of deep zoom movies (bench/README.md, "Deep zoom movies"): the
# processor time of a zoom movie to a minibrot 1.6e-100 wide rendered with one
# reference orbit for the whole movie, against the same frames each rendered
# alone from its PNG (which carries its view), each with an orbit of its own.
#
#   bench/deep_movie.sh [FRAMES [SIZE [LIMIT [FROM]]]]
#                                    (default 200 64x36 100000 nucleus)
#
# FROM nucleus: the movie starts at a view 1.6e-11 wide centred on the
# minibrot's nucleus, with the target's limit, so that every frame is deep and
# centred on the nucleus. FROM home: from the initial view, the limit rising
# from 128 to LIMIT. FROM interior: not the minibrot but a zoom from 1.6e-11
# to 1.6e-100 about -0.1 + 0.1i, deep inside the main cardioid, where every
# frame's own centre lies in the set and its own orbit runs to the limit.
#
# Uses the release build in BENCH_BUILD (default build/native-release; built
# here if apfel-render is missing) and writes below BENCH_BUILD/deep-movie-bench.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build/native-release}
frames=${1:-200}
size=${2:-64x36}
limit=${3:-100000}
from=${4:-nucleus}
if [ ! -x "$build/explorer/apfel-render" ]; then
  cmake --preset native-release -B "$build" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target apfel-render
fi
render=$(realpath "$build/explorer/apfel-render")
work=$(realpath "$build")/deep-movie-bench
rm -rf "$work"
mkdir -p "$work/single"
cd "$work"

# The minibrot of period 5070 of bench/deep_cases.cpp, 1.6e-100 x 0.9e-100,
# centred on its nucleus.
target=(-0.7436434048418658635230521484404237284799150946391537148564646301357140607082038483503112456204866002512722354932676651631920066
  -0.7436434048418658635230521484404237284799150946391537148564646301357140607082038483503112456204866000912722354932676651631920066
  0.131828361187996360341175280527139522858584895701672808202757793099985502699696268204268386954804599570314111296872513123902369415
  0.131828361187996360341175280527139522858584895701672808202757793099985502699696268204268386954804599660314111296872513123902369415)
# 1.6e-11 x 0.9e-11 about the same nucleus, in full precision.
start=(-0.7436434048498658635230521484404237284799150946391537148564646301357140607082038483503112456204866001712722354932676651631920066
  -0.7436434048338658635230521484404237284799150946391537148564646301357140607082038483503112456204866001712722354932676651631920066
  0.131828361183496360341175280527139522858584895701672808202757793099985502699696268204268386954804599615314111296872513123902369415
  0.131828361192496360341175280527139522858584895701672808202757793099985502699696268204268386954804599615314111296872513123902369415)
if [ "$from" = interior ]; then
  target=(-0.10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000008
    -0.09999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999992
    0.099999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999955
    0.100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000045)
  start=(-0.100000000008 -0.099999999992 0.0999999999955 0.1000000000045)
fi
"$render" --limit "$limit" --size 16x9 -o target.png --view "${target[@]}"
movie=(--movie target.png)
if [ "$from" != home ]; then
  "$render" --limit "$limit" --size 16x9 -o start.png --view "${start[@]}"
  movie=(--movie start.png target.png)
fi

cpu() { # command...: prints its user + system seconds and its peak memory in KiB
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >"$work/log" 2>&1
  awk '{ printf "%.2f %d\n", $1 + $2, $3 }' "$work/time"
}

read -r shared shared_kib < <(cpu "$render" "${movie[@]}" --frames "$frames" --size "$size" \
  --threads 1 -o movie)
grep 'reference orbit' "$work/log" || true
alone=0
alone_kib=0
for png in movie/frame-*.png; do
  read -r t kib < <(cpu "$render" "$png" --size "$size" --threads 1 -o "single/$(basename "$png")")
  alone=$(awk -v a="$alone" -v b="$t" 'BEGIN { printf "%.2f", a + b }')
  alone_kib=$(( kib > alone_kib ? kib : alone_kib ))
done
# The same movie again with its orbit file in the folder: what every task of
# an array after the first does.
rm -f movie/frame-*
read -r again again_kib < <(cpu "$render" "${movie[@]}" --frames "$frames" --size "$size" \
  --threads 1 -o movie)
grep 'reference orbit' "$work/log" || true
echo "one orbit per movie: $shared s processor time (peak $((shared_kib / 1024)) MiB);" \
  "one orbit per frame: $alone s (peak $((alone_kib / 1024)) MiB);" \
  "the movie with its orbit file: $again s"
awk -v a="$alone" -v b="$shared" 'BEGIN { printf "ratio %.2f\n", a / b }'
