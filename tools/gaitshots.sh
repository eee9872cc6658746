#!/usr/bin/env bash
# Takes the README's screenshots of the gait dialog under Xvfb: tools/gaitshots.sh BUILD_DIR OUT_DIR.
# The program runs against the virtual robot with settings of its own (nothing of the user's is
# read or written); the clicks are at the places the windows' layouts put the controls at 1366x768.
set -euo pipefail
source "$(dirname "$0")/shotsession.sh" "$1" "$2"

# Four rows, the third marked; the table's menu opens upward from there, its gait entry the
# ninth line.
rows() { local i; for i in 1 2 3 4; do click 320 631 0.2; done; click 70 420; }
gaitDialog() { xdotool mousemove 300 440 click 3; sleep 0.7; click 365 281 1.5; }
# A stride the legs cannot reach: the refusal shows beside it and Insert is disabled.
longStride() { xdotool mousemove 460 "$1" click --repeat 3 1; sleep 0.2; xdotool key ctrl+a type 200; sleep 1; }

shot 1366x768 en_US.UTF-8 gait-dialog-en.png connect openEditor rows gaitDialog
shot 1366x768 zh_CN.UTF-8 gait-dialog-cn.png connect "openEditor 431" rows gaitDialog "longStride 150"
echo "Wrote $out/gait-dialog-en.png and gait-dialog-cn.png"
