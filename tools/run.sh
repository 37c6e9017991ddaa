#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs the player on a fresh
# copy of the shipped data tree, laid out outside the source tree.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/install-deps.sh"
build="${TESS_RUN_BUILD:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESS_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
if [ -x "$here/tools/run-player.sh" ]; then
  exec bash "$here/tools/run-player.sh" "$build" "$@"
fi
echo "Built everything in $build; the player program is not part of the build yet."
