#!/usr/bin/env bash
# Renders the main window in English and German, with the File and the Text page, and in the middle
# of a German type search on a large file (window-progress.png), and the list window in both
# languages (list-en.png, list-de.png), to docs/*.png.
# The window test program draws them on Qt's offscreen platform (its hidden --screenshot option).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target window_tests
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$build/tests/window_tests" --screenshot "$root/docs"
ls -l "$root"/docs/window-*.png "$root"/docs/list-*.png
