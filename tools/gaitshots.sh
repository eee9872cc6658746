#!/usr/bin/env bash
# Takes the README's screenshots of the gait dialog under Xvfb: tools/gaitshots.sh BUILD_DIR OUT_DIR.
# The program runs against the virtual robot with settings of its own (nothing of the user's is
# read or written); the clicks are at the places the windows' layouts put the controls at 1366x768.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# shot LOCALE FILE STEP...: one program under a 1366x768 screen, the steps, then the picture.
shot() {
  local locale=$1 file=$2
  shift 2
  local display=":$((200 + RANDOM % 200))"
  Xvfb "$display" -screen 0 1366x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  pids+=("$xvfb")
  sleep 1
  "$build/sim/vantorik-sim" >"$work/sim.out" 2>&1 &
  local sim=$!
  pids+=("$sim")
  local pty=""
  for _ in $(seq 1 50); do
    pty=$(sed -n 's/^pty: //p' "$work/sim.out" | head -n 1)
    [ -n "$pty" ] && break
    sleep 0.1
  done
  rm -rf "$work/config"
  DISPLAY=$display XDG_CONFIG_HOME=$work/config LANG=$locale LC_ALL=$locale \
    "$build/app/vantorik" --extra-port "$pty" >"$work/app.out" 2>&1 &
  local app=$!
  pids+=("$app")
  sleep 3
  local step
  for step in "$@"; do DISPLAY=$display eval "$step"; done
  DISPLAY=$display "$build/tools/vantorik-screengrab" "$out/$file"
  kill "$app" "$sim" "$xvfb" 2>/dev/null || true
  wait "$app" "$sim" "$xvfb" 2>/dev/null || true
}

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.3}"; }
# The COM list's last entry is the virtual robot (the extra port comes after the system's).
connect() { click 136 134 0.7; xdotool key End Return; sleep 0.5; click 136 190 1.5; }
openEditor() { click "${1:-523}" 57 2; }
# Four rows, the third marked; the table's menu opens upward from there, its gait entry the
# ninth line.
rows() { local i; for i in 1 2 3 4; do click 320 631 0.2; done; click 70 420; }
gaitDialog() { xdotool mousemove 300 440 click 3; sleep 0.7; click 365 281 1.5; }
# A stride the legs cannot reach: the refusal shows beside it and Insert is disabled.
longStride() { xdotool mousemove 460 "$1" click --repeat 3 1; sleep 0.2; xdotool key ctrl+a type 200; sleep 1; }

shot en_US.UTF-8 gait-dialog-en.png connect openEditor rows gaitDialog
shot zh_CN.UTF-8 gait-dialog-cn.png connect "openEditor 431" rows gaitDialog "longStride 150"
echo "Wrote $out/gait-dialog-en.png and gait-dialog-cn.png"
