# The screenshot scripts' shared part, sourced as `source tools/shotsession.sh BUILD_DIR OUT_DIR`:
# a work folder removed at the end with every process started, `shot` (one program against the
# virtual robot under a screen of its own, settings of its own for each picture, the steps, then the
# picture) and the steps every script uses.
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

# shot SIZE LOCALE FILE STEP...: one program under a screen of SIZE, the steps, then the picture.
shot() {
  local size=$1 locale=$2 file=$3
  shift 3
  local display=":$((200 + RANDOM % 200))"
  Xvfb "$display" -screen 0 "${size}x24" -dpi 96 -nolisten tcp >/dev/null 2>&1 &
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
# The third tab, where its text puts it in each language.
openEditor() { click "${1:-523}" 57 2; }
