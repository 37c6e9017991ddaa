#!/usr/bin/env bash
# Runs the course editor on a fresh copy of the built data tree, outside the source tree:
#   tools/run-editor.sh BUILD_FOLDER [editor arguments]
# With a display the editor opens on its course selection page. Without one it
# starts on Qt's offscreen platform, saves a picture of the course selection
# page, ends, and prints where the picture and the log are.
set -euo pipefail
build="$(cd "${1:?usage: run-editor.sh BUILD_FOLDER}" && pwd)"
shift
editor="$build/editor/tessedit"
[ -x "$editor" ] || { echo "run-editor: $editor is missing; build first" >&2; exit 1; }
[ -d "$build/datatree" ] || { echo "run-editor: $build/datatree is missing; build first" >&2; exit 1; }

run="$(mktemp -d "${TMPDIR:-/tmp}/tessedit-run.XXXXXX")"
cp -r "$build/datatree/." "$run/"
work="$run/Programs/Simulator/Bin"

if [ -n "${DISPLAY:-}" ] && [ -z "${TESS_RUN_HEADLESS:-}" ]; then
  echo "run-editor: data tree in $run; starting the course editor"
  status=0
  (cd "$work" && "$editor" "$@") || status=$?
  echo "run-editor: log: $work/Log.html"
  exit "$status"
fi

shot="$run/course-selection.png"
echo "run-editor: data tree in $run; starting the course editor offscreen"
status=0
(cd "$work" && QT_QPA_PLATFORM=offscreen TESS_EDITOR_SCREENSHOT="$shot" timeout 60 "$editor" "$@") || status=$?
echo "run-editor: log: $work/Log.html"
if [ -f "$shot" ]; then
  echo "run-editor: course selection page: $shot"
else
  echo "run-editor: no picture was taken (exit status $status)" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
