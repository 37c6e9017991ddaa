#!/usr/bin/env bash
# Runs an editor on a fresh copy of the built data tree, outside the source tree:
#   tools/run-editor.sh BUILD_FOLDER [editor arguments]
# TESS_EDITOR_PROGRAM picks the program: tessedit (the course editor, the
# default) or tessconf (the system settings editor).
# With a display the editor opens on its first page. Without one it starts on
# Qt's offscreen platform, saves a picture of that page, ends, and prints where
# the picture and the log are.
set -euo pipefail
build="$(cd "${1:?usage: run-editor.sh BUILD_FOLDER}" && pwd)"
shift
name="${TESS_EDITOR_PROGRAM:-tessedit}"
case "$name" in
  tessedit) editor="$build/editor/tessedit"; page="course selection page"; shot_name="course-selection.png" ;;
  tessconf) editor="$build/sysedit/tessconf"; page="system settings page"; shot_name="system-settings.png" ;;
  *) echo "run-editor: unknown program $name" >&2; exit 1 ;;
esac
[ -x "$editor" ] || { echo "run-editor: $editor is missing; build first" >&2; exit 1; }
[ -d "$build/datatree" ] || { echo "run-editor: $build/datatree is missing; build first" >&2; exit 1; }

run="$(mktemp -d "${TMPDIR:-/tmp}/$name-run.XXXXXX")"
cp -r "$build/datatree/." "$run/"
work="$run/Programs/Simulator/Bin"

if [ -n "${DISPLAY:-}" ] && [ -z "${TESS_RUN_HEADLESS:-}" ]; then
  echo "run-editor: data tree in $run; starting $name"
  status=0
  (cd "$work" && "$editor" "$@") || status=$?
  echo "run-editor: log: $work/Log.html"
  exit "$status"
fi

shot="$run/$shot_name"
echo "run-editor: data tree in $run; starting $name offscreen"
status=0
(cd "$work" && QT_QPA_PLATFORM=offscreen TESS_EDITOR_SCREENSHOT="$shot" timeout 60 "$editor" "$@") || status=$?
echo "run-editor: log: $work/Log.html"
if [ -f "$shot" ]; then
  echo "run-editor: $page: $shot"
else
  echo "run-editor: no picture was taken (exit status $status)" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
