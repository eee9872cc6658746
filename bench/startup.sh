#!/usr/bin/env bash
# Start-up beside CuteCom (a Qt 5 serial terminal a user might have open instead), under Xvfb, the
# two launched in turn: launch -> main window mapped (the X server's MapNotify, watched by
# bench/mapwatch.c) and peak resident memory (VmHWM) 3 s after the map. Prints each run, then the
# medians and their ratios.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]          (defaults: build, 20)
# As root, installs what the bench needs when it is missing (tools/deps.sh: vantorik_bench_packages,
# CuteCom among them); without CuteCom it measures the program alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-20}
settle_ms=3000

# shellcheck source=../tools/deps.sh
source "$root/tools/deps.sh"
if [ "$(id -u)" -eq 0 ]; then
  vantorik_install_deps "${vantorik_bench_packages[@]}" >&2 || echo "bench packages not installed" >&2
fi
anchor=$(command -v cutecom || true)
[ -n "$anchor" ] || echo "CuteCom is not installed: measuring the program alone" >&2

scratch=$(mktemp -d)
watch=$scratch/mapwatch
cc -O2 -o "$watch" "$root/bench/mapwatch.c" -lX11

display=:$((100 + RANDOM % 100))
Xvfb "$display" -screen 0 1366x768x24 -dpi 96 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 1 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.05; done

# Both start as a new user would: no settings of their own, trace and messages to a file.
mkdir -p "$scratch/home" "$scratch/run"
chmod 700 "$scratch/run"
launch() {
  (cd "$scratch" && env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_RUNTIME_DIR="$scratch/run" DISPLAY="$display" "$watch" "$settle_ms" "$@" 2>>"$scratch/log")
}

# One launch of each first, unmeasured: the font and library caches are then warm for both.
launch "$build/app/vantorik" >/dev/null || true
[ -z "$anchor" ] || launch "$anchor" >/dev/null || true

: >"$scratch/ours"
: >"$scratch/theirs"
for i in $(seq 1 "$runs"); do
  # Interleaved, and each goes first every other run.
  order=(ours theirs)
  [ $((i % 2)) -eq 0 ] && order=(theirs ours)
  for who in "${order[@]}"; do
    if [ "$who" = ours ]; then
      read -r ms kib < <(launch "$build/app/vantorik" || true)
    else
      [ -n "$anchor" ] || continue
      read -r ms kib < <(launch "$anchor" || true)
    fi
    echo "$ms $kib" >>"$scratch/$who"
    printf 'run %2d %-8s mapped after %8s ms, peak RSS %6s MiB\n' "$i" "$who" "$ms" \
      "$(awk -v k="$kib" 'BEGIN { if (k ~ /^[0-9]+$/) printf "%.1f", k / 1024; else print "-" }')"
  done
done

median() { # column of a file of "ms kib" lines
  awk -v c="$2" '$c ~ /^[0-9.]+$/ { print $c }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ours_ms=$(median "$scratch/ours" 1)
ours_kib=$(median "$scratch/ours" 2)
echo
printf 'vantorik: launch -> mapped median %s ms, peak RSS %s s after mapping median %.1f MiB (%d runs)\n' \
  "$ours_ms" $((settle_ms / 1000)) "$(awk -v k="$ours_kib" 'BEGIN { print k / 1024 }')" "$runs"
if [ -n "$anchor" ]; then
  theirs_ms=$(median "$scratch/theirs" 1)
  theirs_kib=$(median "$scratch/theirs" 2)
  printf 'cutecom:  launch -> mapped median %s ms, peak RSS %s s after mapping median %.1f MiB (%d runs)\n' \
    "$theirs_ms" $((settle_ms / 1000)) "$(awk -v k="$theirs_kib" 'BEGIN { print k / 1024 }')" "$runs"
  awk -v a="$ours_ms" -v b="$theirs_ms" -v c="$ours_kib" -v d="$theirs_kib" \
    'BEGIN { printf "ratio vantorik / cutecom: start-up %.2fx, memory %.2fx\n", a / b, c / d }'
fi
