#!/usr/bin/env bash
# One command from a fresh clone to the demo intro: installs what is
# missing, builds, generates the demo and plays it (the `play` target).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-packages.sh
cmake -S . -B build
cmake --build build -j"${JOBS:-$(nproc)}" --target play
