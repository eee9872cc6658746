#!/usr/bin/env bash
# Start-up beside an empty Qt 5 window (bench/emptywindow.cpp, built with the project) and CuteCom
# (a Qt 5 serial terminal a user might have open instead), under Xvfb, launched in turn:
# launch -> main window mapped (the X server's MapNotify, watched by bench/mapwatch.c) and peak
# resident memory (VmHWM) 3 s after the map. Prints each run, then the medians and their ratios.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS] [EARLIER_BUILD_DIR]     (defaults: build, 20)
# With an earlier build (a copy of its app/ and bench/ folders will do), its program is launched in
# turn with the others, so that a change is measured before and after in one run.
# As root, installs what the bench needs when it is missing (tools/deps.sh: vantorik_bench_packages,
# CuteCom among them); without CuteCom it measures the program and the empty window. Then the
# editor's and the preview's first opening (bench_firstopen), when that bench is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-20}
earlier=
[ -z "${3:-}" ] || earlier=$(cd "$3" && pwd)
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

empty=$build/bench/emptywindow
[ -x "$empty" ] || { echo "build the target emptywindow first" >&2; exit 1; }
who_list=(ours empty)
[ -z "$anchor" ] || who_list+=(theirs)
[ -z "$earlier" ] || who_list+=(earlier)
command_of() {
  case $1 in
    ours) echo "$build/app/vantorik" ;;
    empty) echo "$empty" ;;
    theirs) echo "$anchor" ;;
    earlier) echo "$earlier/app/vantorik" ;;
  esac
}

# One launch of each first, unmeasured: the font and library caches are then warm for all.
for who in "${who_list[@]}"; do launch "$(command_of "$who")" >/dev/null || true; done

for who in "${who_list[@]}"; do : >"$scratch/$who"; done
for i in $(seq 1 "$runs"); do
  # Interleaved, and the order turns every run.
  n=${#who_list[@]}
  for k in $(seq 0 $((n - 1))); do
    who=${who_list[$(((i + k) % n))]}
    read -r ms kib < <(launch "$(command_of "$who")" || true)
    echo "$ms $kib" >>"$scratch/$who"
    printf 'run %2d %-8s mapped after %8s ms, peak RSS %6s MiB\n' "$i" "$who" "$ms" \
      "$(awk -v k="$kib" 'BEGIN { if (k ~ /^[0-9]+$/) printf "%.1f", k / 1024; else print "-" }')"
  done
done

median() { # column of a file of "ms kib" lines
  awk -v c="$2" '$c ~ /^[0-9.]+$/ { print $c }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
declare -A med_ms med_kib
label() {
  case $1 in ours) echo vantorik ;; empty) echo "empty Qt window" ;; theirs) echo cutecom ;; earlier) echo "earlier build" ;; esac
}
echo
for who in "${who_list[@]}"; do
  med_ms[$who]=$(median "$scratch/$who" 1)
  med_kib[$who]=$(median "$scratch/$who" 2)
  printf '%-16s launch -> mapped median %s ms, peak RSS %s s after mapping median %.1f MiB (%d runs)\n' \
    "$(label "$who"):" "${med_ms[$who]}" $((settle_ms / 1000)) \
    "$(awk -v k="${med_kib[$who]}" 'BEGIN { print k / 1024 }')" "$runs"
done
awk -v a="${med_ms[ours]}" -v b="${med_ms[empty]}" -v c="${med_kib[ours]}" -v d="${med_kib[empty]}" \
  'BEGIN { printf "ratio vantorik / empty window: start-up %.2fx (goal 1.5x), memory %.2fx (goal 1.3x)\n", a / b, c / d }'
if [ -n "$earlier" ]; then
  awk -v a="${med_ms[earlier]}" -v b="${med_ms[empty]}" -v c="${med_kib[earlier]}" -v d="${med_kib[empty]}" \
    'BEGIN { printf "ratio earlier build / empty window: start-up %.2fx, memory %.2fx\n", a / b, c / d }'
fi
if [ -n "$anchor" ]; then
  awk -v a="${med_ms[ours]}" -v b="${med_ms[theirs]}" -v c="${med_kib[ours]}" -v d="${med_kib[theirs]}" \
    'BEGIN { printf "ratio vantorik / cutecom: start-up %.2fx (goal 0.7x), memory %.2fx\n", a / b, c / d }'
fi

# The editor's and the preview's first opening, and the memory with the editor open, on the same
# display: a fresh program for each run (bench/bench_firstopen.cpp).
# With an earlier build, its bench runs alternate with this one's, one run each at a time.
first=$build/bench/bench_firstopen
if [ -x "$first" ] && [ -n "$earlier" ] && [ -x "$earlier/bench/bench_firstopen" ]; then
  echo
  for i in $(seq 1 "$runs"); do
    for which in earlier ours; do
      bin=$first
      [ "$which" = ours ] || bin=$earlier/bench/bench_firstopen
      (cd "$scratch" && env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
        XDG_RUNTIME_DIR="$scratch/run" DISPLAY="$display" "$bin" 1 2>>"$scratch/log") |
        grep '^run' | sed "s/^run  1/$which/" | tee -a "$scratch/first_$which" || true
    done
  done
  for which in earlier ours; do
    awk '$2 == "editor" { print $3 }' "$scratch/first_$which" |
      sort -n | awk -v w="$which" '{ v[NR] = $1 } END { if (NR) printf "%s: editor first opening median %s ms (%d runs)\n", w, (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, NR }'
  done
fi
if [ -x "$first" ]; then
  echo
  (cd "$scratch" && env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_RUNTIME_DIR="$scratch/run" DISPLAY="$display" "$first" "$runs" 2>>"$scratch/log" >"$scratch/first") || true
  cat "$scratch/first"
  line=$(tail -1 "$scratch/first")
  editor_kib=$(echo "$line" | awk '{ print $(NF - 1) }')
  awk -v a="$editor_kib" -v b="${med_kib[empty]}" \
    'BEGIN { printf "ratio peak RSS with the editor open / empty window: %.2fx (goal 1.5x)\n", a / b }'
fi
