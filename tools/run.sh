#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs one of them on a fresh
# copy of the shipped data tree, laid out outside the source tree:
#   tools/run.sh            the player
#   tools/run.sh tessedit   the course editor
#   tools/run.sh tessconf   the system settings editor
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/install-deps.sh"
build="${TESS_RUN_BUILD:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESS_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
program="${1:-tessaro}"
case "$program" in
  tessedit)
    shift
    exec bash "$here/tools/run-editor.sh" "$build" "$@"
    ;;
  tessconf)
    shift
    TESS_EDITOR_PROGRAM=tessconf exec bash "$here/tools/run-editor.sh" "$build" "$@"
    ;;
  tessaro)
    [ $# -gt 0 ] && shift
    if [ -x "$here/tools/run-player.sh" ]; then
      exec bash "$here/tools/run-player.sh" "$build" "$@"
    fi
    echo "Built everything in $build; the player program is not part of the build yet."
    ;;
  *)
    # Any other first word is passed to the player, as before.
    exec bash "$here/tools/run-player.sh" "$build" "$@"
    ;;
esac
