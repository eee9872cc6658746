#!/usr/bin/env bash
# Takes the README's screenshots of the robot preview beside the editor under Xvfb:
# tools/previewshots.sh BUILD_DIR OUT_DIR. The program runs against the virtual robot with settings
# of its own (nothing of the user's is read or written); the clicks are at the places the windows'
# layouts put the controls at 1920x1080.
set -euo pipefail
source "$(dirname "$0")/shotsession.sh" "$1" "$2"

# The Wave example from the File menu's Examples (by keys, so that the menu's line heights do not
# matter), then a pause until its toast has gone.
wave() { click "${1:-209}" 26 1; xdotool key Down Down Down Down Down Down Right; sleep 0.5; xdotool key Down Down Down Down Return; sleep 3.5; }
# A row chosen, which gives the editor the keys, and Ctrl+P.
preview() { click 70 589 0.5; xdotool key ctrl+p; sleep 3; }
# A value of the pose panel typed into its spin box.
value() { xdotool mousemove "$1" "$2" click --repeat 3 1; sleep 0.2; xdotool key ctrl+a; xdotool type -- "$3"; xdotool key Tab; sleep 0.5; }
# The body rolled and pitched over its feet, the mouse then moved off the controls.
tilt=("value 1853 125 12" "value 1853 152 -8" "xdotool mousemove 1900 1070")

shot 1920x1080 en_US.UTF-8 preview-beside-editor-en.png connect openEditor wave preview "${tilt[@]}"
shot 1920x1080 zh_CN.UTF-8 preview-beside-editor-cn.png connect "openEditor 431" "wave 160" preview "${tilt[@]}"
echo "Wrote $out/preview-beside-editor-en.png and preview-beside-editor-cn.png"
