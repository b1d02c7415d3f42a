#!/usr/bin/env bash
#SBATCH --job-name=apfel-assemble
#SBATCH --cpus-per-task=1
# The job that runs after a movie's or a poster's array (submit it with
# --dependency=afterok:ARRAY_JOB_ID): stitches the tiles into the poster, or
# makes the frames into a video with ffmpeg. The result appears under its
# name only when complete.
#
#   sbatch --dependency=afterok:ID assemble.sbatch poster TILE_FOLDER POSTER.png
#   sbatch --dependency=afterok:ID assemble.sbatch movie FRAME_FOLDER VIDEO.mp4 FRAMES [FPS]
#   sbatch --dependency=afterok:ID assemble.sbatch keyframes KEYFRAME_FOLDER VIDEO.mp4 FPS \
#          SECONDS_PER_DOUBLING FRAME_FOLDER
#
# keyframes first makes the frames of a keyframe movie (apfel-render
# --assemble) into FRAME_FOLDER, then the video.
# APFEL_RENDER names the renderer (default: apfel-render on the PATH).
set -euo pipefail

usage() {
  echo "usage: assemble.sbatch poster TILE_FOLDER POSTER.png" >&2
  echo "       assemble.sbatch movie FRAME_FOLDER VIDEO.mp4 FRAMES [FPS]" >&2
  echo "       assemble.sbatch keyframes KEYFRAME_FOLDER VIDEO.mp4 FPS SECONDS_PER_DOUBLING FRAME_FOLDER" >&2
  exit 2
}

# video FRAME_FOLDER VIDEO.mp4 FRAMES FPS
video() {
  local folder=$1 output=$2 frames=$3 fps=$4
  # ffmpeg would stop quietly at the first missing frame.
  for ((k = 0; k < frames; k++)); do
    frame=$(printf '%s/frame-%06d.png' "$folder" "$k")
    if [ ! -f "$frame" ]; then
      echo "assemble: $frame is missing; submit the frame array again first" >&2
      exit 1
    fi
  done
  partial="$(dirname "$output")/.$(basename "$output").part-$$.mp4"
  trap 'rm -f "$partial"' EXIT
  # H.264 needs even sizes: pad odd ones by a pixel.
  ffmpeg -nostdin -hide_banner -loglevel error -y -framerate "$fps" -i "$folder/frame-%06d.png" \
    -frames:v "$frames" -vf 'pad=ceil(iw/2)*2:ceil(ih/2)*2' -c:v libx264 -pix_fmt yuv420p "$partial"
  mv -f "$partial" "$output"
  echo "assemble: $output has $frames frames at $fps per second"
}

[ $# -ge 3 ] || usage
kind=$1
folder=$2
output=$3
case "$kind" in
  poster)
    exec "${APFEL_RENDER:-apfel-render}" --stitch "$folder" -o "$output"
    ;;
  movie)
    [ $# -ge 4 ] || usage
    video "$folder" "$output" "$4" "${5:-25}"
    ;;
  keyframes)
    [ $# -ge 6 ] || usage
    fps=$4
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    "${APFEL_RENDER:-apfel-render}" --assemble "$folder" --fps "$fps" --seconds-per-doubling "$5" -o "$6" | tee "$log"
    # The assembly says how many frames it made; older ones in the folder are not this movie's.
    frames=$(sed -n 's/^assembling \([0-9]*\) frames.*/\1/p' "$log")
    rm -f "$log"
    trap - EXIT
    video "$6" "$output" "$frames" "$fps"
    ;;
  *)
    usage
    ;;
esac
