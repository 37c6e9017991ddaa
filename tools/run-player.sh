#!/usr/bin/env bash
# Runs the player on a fresh copy of the built data tree, outside the source tree:
#   tools/run-player.sh BUILD_FOLDER
# With a display the player opens on the course window (choose a course and the
# shooters, then Load; Space or a click moves on, Escape ends a stage). Without
# one it runs under Xvfb: synthetic X input chooses "Lane Drill" with three
# shooters in the course window, the stand-in camera driver fires a scripted
# string of shots at all three lanes and, where the print server is installed,
# Print is pressed in the final review with a private print server of the run's
# own as the printer; then it prints where the log, a picture of the final
# course totals, the results file and the printed cards are.
set -euo pipefail
build="$(cd "${1:?usage: run-player.sh BUILD_FOLDER}" && pwd)"
player="$build/player/tessaro"
camera="$build/tools/fake-camera/fake-camera"
grab="$build/tools/x-screenshot/x-screenshot"
press="$build/tools/x-key/x-key"
pick="$build/tools/course-window-input/course-window-input"
here="$(cd "$(dirname "$0")" && pwd)"
for exe in "$player" "$camera" "$grab" "$pick"; do
  [ -x "$exe" ] || { echo "run-player: $exe is missing; build first" >&2; exit 1; }
done
[ -d "$build/datatree" ] || { echo "run-player: $build/datatree is missing; build first" >&2; exit 1; }

run="$(mktemp -d "${TMPDIR:-/tmp}/tessaro-run.XXXXXX")"
cp -r "$build/datatree/." "$run/"
work="$run/Programs/Simulator/Bin"
# The camera driver of this run answers on a socket of its own and fills a ring of its own.
printf 'socket = %s\n' "$run/camera.sock" > "$run/Settings/CameraDriver.ini"
export TESS_CAMERA_RING="/tessaro-run-$$"

# The results file of the run: the newest one in "../Runs" of the working folder.
print_results() {
  local latest
  latest="$(ls -t "$run/Programs/Simulator/Runs/"*.csv 2>/dev/null | head -n 1 || true)"
  if [ -n "$latest" ]; then echo "run-player: results: $latest"
  else echo "run-player: no results file was written (see the log)"; fi
}

if [ -n "${DISPLAY:-}" ] && [ -z "${TESS_RUN_HEADLESS:-}" ]; then
  echo "run-player: data tree in $run; starting the player on the course window"
  (cd "$work" && "$player" TestMode) || true
  echo "run-player: log: $work/Log.html"
  print_results
  exit 0
fi

# Headless: the player under Xvfb, the stand-in camera driver shooting the course.
cat > "$run/shots.txt" <<'SHOTS'
# Lane Drill with three shooters; shots are window pixels of the 1280 x 720
# window. A course point X lies at X - 427, X - 1 and X + 426 in lanes 1 to 3.
wait-enabled 60000
pause 4000
# Stage 1: a shot starts the stage (instructions, then the start prompt).
shot 100 100
pause 800
shot 100 100
pause 2000
# In every lane three on the bullseye, two to knock the silhouette down.
shot 173 300
shot 599 300
shot 1026 300
pause 300
shot 173 300
shot 599 300
shot 1026 300
pause 300
shot 173 300
shot 599 300
shot 1026 300
pause 300
shot 263 420
shot 689 420
shot 1116 420
pause 300
shot 263 420
shot 689 420
shot 1116 420
# Knock-down and the complete text; the course window's review switch is off
# (as stored), so stage 2 follows at once, with no prompt: shoot the plate and
# the popper while they are up.
pause 5000
shot 173 360
shot 599 360
shot 1026 360
pause 300
shot 263 360
shot 689 360
shot 1116 360
# The no-shoot target leaves after 3 seconds; the review opens on the course totals.
pause 7000
SHOTS

# Print in the final review, to a private print server of this run.
printing=""
if [ -x "$press" ]; then
  # shellcheck source=tools/print-server.sh
  . "$here/print-server.sh"
  if print_server_available; then
    # The print server's filters run as lp: they must reach the run's folder.
    chmod 755 "$run"
    if print_server_start "$run/print" "RangeCards"; then
      printing=yes
      sed -i 's/^defaultPrinter = .*$/defaultPrinter = RangeCards/' "$run/Settings/Settings.ini"
      cat >> "$run/shots.txt" <<'SHOTS'
# Print: one range card per shooter.
shot 546 680
pause 5000
SHOTS
    else
      echo "run-player: the private print server did not start (see $run/print/log); printing is left out" >&2
      print_server_stop
    fi
  fi
fi

inner="$run/headless.sh"
cat > "$inner" <<INNER
#!/usr/bin/env bash
set -u
cd "$work"
"$player" TestMode > "$run/player.out" 2>&1 &
pid=\$!
# The course window: the category "Lane Drills", three shooters, its first course, Load.
"$pick" "$work/OriginalUI/English/LoadCourse.xml" --timeout 60000 \\
  choose:ComboCategoryName:0 choose:ComboShooters:2 row:CourseList:0 click:ButtonLoad > "$run/pick.out" 2>&1
picked=\$?
if [ \$picked -ne 0 ]; then
  echo "run-player: the course window could not be clicked through (\$picked, see $run/pick.out)" >&2
fi
# The driver keeps answering its shot counter until the player has written its
# results at exit; it says when the shooting is over.
"$camera" --ring "$TESS_CAMERA_RING" --socket "$run/camera.sock" --script "$run/shots.txt" \\
  --done "$run/camera.done" --hold 600000 > "$run/camera.out" 2>&1 &
cam=\$!
status=0
while [ ! -e "$run/camera.done" ]; do
  if ! kill -0 \$cam 2>/dev/null; then wait \$cam; status=\$?; break; fi
  sleep 0.2
done
# The print message (a window of its own over the player's) is closed with
# Return, the pointer over it, before the picture of the totals is taken.
if [ -n "$printing" ]; then "$press" 639 300 Return || true; sleep 1; fi
"$grab" "$run/totals.png"
kill -TERM \$pid 2>/dev/null
for i in \$(seq 1 100); do kill -0 \$pid 2>/dev/null || break; sleep 0.1; done
kill -KILL \$pid 2>/dev/null || true
wait \$pid 2>/dev/null || true
kill -TERM \$cam 2>/dev/null
wait \$cam 2>/dev/null || true
exit \$status
INNER
chmod +x "$inner"
echo "run-player: data tree in $run; running the player under Xvfb with scripted shots"
status=0
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "$inner" || status=$?
echo "run-player: log: $work/Log.html"
echo "run-player: final totals: $run/totals.png"
print_results
if [ -n "$printing" ]; then
  print_server_wait_idle 30 || echo "run-player: the print server still holds jobs" >&2
  print_server_stop
  cards=("$run"/print/out/card-*.ps)
  if [ -e "${cards[0]}" ]; then
    echo "run-player: printed range cards: ${cards[*]}"
  else
    echo "run-player: no range card was printed (see $work/Log.html and $run/print/log)" >&2
  fi
fi
[ "$status" -eq 0 ] || echo "run-player: the camera driver ended with $status (see $run/camera.out)" >&2
exit "$status"
