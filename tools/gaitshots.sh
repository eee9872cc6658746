#!/usr/bin/env bash
# Takes the README's screenshots of the gait dialog under Xvfb: tools/gaitshots.sh BUILD_DIR OUT_DIR.
# The program runs against the virtual robot with settings of its own (nothing of the user's is
# read or written); the clicks are at the places the windows' layouts put the controls at 1366x768.
set -euo pipefail
source "$(dirname "$0")/shotsession.sh" "$1" "$2"

# Rows added, the third marked; the gait entry is the seventh of the File menu (reached by keys,
# so that the menu's line heights do not matter), the mouse then moved off the File button.
rows() { local i; for i in 1 2 3 4; do click 320 631 0.2; done; click 70 298; }
gaitDialog() { click "${1:-209}" 26 0.7; xdotool key Down Down Down Down Down Down Down Return mousemove 683 760; sleep 1.5; }
# A stride the legs cannot reach: the refusal shows beside it and Insert is disabled.
longStride() { xdotool mousemove 460 "$1" click --repeat 3 1; sleep 0.2; xdotool key ctrl+a type 200; sleep 1; }

shot 1366x768 en_US.UTF-8 gait-dialog-en.png connect openEditor rows gaitDialog
shot 1366x768 zh_CN.UTF-8 gait-dialog-cn.png connect "openEditor 431" rows "gaitDialog 160" "longStride 150"
echo "Wrote $out/gait-dialog-en.png and gait-dialog-cn.png"
