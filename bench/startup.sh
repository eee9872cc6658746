#!/usr/bin/env bash
# Start-up time to the main window on screen, and resident memory at idle, of the real program
# under Xvfb. Usage: bench/startup.sh [BUILD_DIR] [RUNS]
# Prints, per run, the program's own figure (from entering main to the first expose of the
# window), the wall time from launch to that trace line, and the RSS two seconds later.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
display=:$((100 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -dpi 96 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 0.5
for i in $(seq 1 "$runs"); do
  out=$(mktemp)
  start=$(date +%s%N)
  DISPLAY=$display "$build/app/vantorik" >"$out" 2>&1 &
  app=$!
  while ! grep -qa "main window shown after" "$out"; do sleep 0.005; done
  wall=$(( ($(date +%s%N) - start) / 1000000 ))
  inner=$(grep -ao "shown after [0-9]* ms" "$out" | grep -o "[0-9]*")
  sleep 2
  rss=$(awk '/VmRSS/ {print $2}' /proc/$app/status)
  echo "run $i: in-program ${inner} ms, launch to shown ${wall} ms, RSS $((rss / 1024)) MB"
  kill $app
  wait $app 2>/dev/null || true
  rm -f "$out"
done
