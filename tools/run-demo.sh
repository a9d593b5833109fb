#!/usr/bin/env bash
# Generates the demo intro into FOLDER and plays it there: in a window with
# sound where a display is available, otherwise headless into FOLDER/capture,
# which then becomes FOLDER/intro.mp4.
# Usage: run-demo.sh INTRO INTROKIT FOLDER
set -euo pipefail
intro=$(realpath "$1")
introkit=$(realpath "$2")
mkdir -p "$3"
folder=$(realpath "$3")

"$introkit" demo "$folder"
cd "$folder"

# 0: the end marker; 10: cut short by the viewer; 130: the window closed.
finished() {
  case $1 in
    0 | 10 | 130) echo "The intro ended with exit code $1." ;;
    *) echo "The intro failed with exit code $1." >&2 && exit "$1" ;;
  esac
}

if [[ ${INTRO_HOST:-} != headless && -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  status=0
  "$intro" -RUN || status=$?
  finished "$status"
  exit 0
fi

echo "No display: playing headless into $folder/capture"
rm -rf capture
status=0
INTRO_HOST=headless INTRO_CAPTURE="$folder/capture" "$intro" -RUN || status=$?
finished "$status"
"$introkit" video capture intro.mp4
echo "Frames: $folder/capture/frames/ (index: $folder/capture/frames.tsv)"
echo "Sound:  $folder/capture/audio.wav"
echo "Video:  $folder/intro.mp4"
