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

# 0: the end marker; 10: cut short by the viewer (or the window closed);
# 130: Ctrl+C at the terminal.
finished() {
  case $1 in
    0 | 10 | 130) echo "The intro ended with exit code $1." ;;
    *) echo "The intro failed with exit code $1." >&2 && exit "$1" ;;
  esac
}

# A window where a display answers; the player ends with 2 when none does
# (its line says which display), and the demo is then played headless.
if [[ ${INTRO_HOST:-} != headless && -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  status=0
  INTRO_HOST=sdl "$intro" -RUN || status=$?
  if [[ $status != 2 ]]; then
    finished "$status"
    exit 0
  fi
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
