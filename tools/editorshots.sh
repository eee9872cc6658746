#!/usr/bin/env bash
# Takes the README's screenshots of the editor under Xvfb: tools/editorshots.sh BUILD_DIR OUT_DIR.
# The program runs against the virtual robot with settings of its own (nothing of the user's is
# read or written); the clicks are at the places the windows' layouts put the controls.
set -euo pipefail
source "$(dirname "$0")/shotsession.sh" "$1" "$2"

addRows() { local i; for i in $(seq 1 "$3"); do click "$1" "$2" 0.2; done; }

# 1366x768: three of the table's rows chosen under the splitter.
rows=("addRows 320 631 10" "click 70 298" "xdotool keydown shift; click 70 342; xdotool keyup shift")
shot 1366x768 en_US.UTF-8 editor-1366x768.png connect openEditor "${rows[@]}"
shot 1366x768 zh_CN.UTF-8 editor-splitter-cn-1366x768.png connect "openEditor 431" "${rows[@]}"
# 1920x1080, maximised: the table takes the extra height.
shot 1920x1080 en_US.UTF-8 editor-1920x1080.png connect openEditor "addRows 320 923 24" "click 1277 25 1"

# The timeline under the table: an example list with three rows eased in and out, opened with the
# Open button (a question about unsaved rows answered Discard; the dialog's name field clicked,
# as that click may have landed in its list instead), zoomed in by Ctrl+wheel at
# the lane's start, rows 4 to 6 chosen on the blocks.
awk '/"Duration":/ { n++ }
     (n == 3 || n == 4 || n == 11) && $0 == "            ]" { print "            ],"; print "            \"Curve\": \"ease-in-out\""; next }
     { print }' "$(dirname "$0")/../examples/dance-to-count.rob" >"$work/dance.rob"
openList() { click 1038 611 1; click 676 363 1.5; click 667 497; xdotool type --delay 20 "$work/dance.rob"; xdotool key Return; sleep 1.5; }
zoomIn() { xdotool mousemove 12 490 keydown ctrl click 4 click 4 click 4 keyup ctrl; sleep 0.5; }
blocks=(openList zoomIn "click 330 500" "xdotool keydown shift; click 540 500; xdotool keyup shift")
shot 1366x768 en_US.UTF-8 editor-timeline-en-1366x768.png connect openEditor "${blocks[@]}"
shot 1366x768 zh_CN.UTF-8 editor-timeline-cn-1366x768.png connect "openEditor 431" "${blocks[@]}"
# The curves tab over the same list, the splitter's handle above it dragged up to give it room.
roomy() { xdotool mousemove 683 428 mousedown 1 mousemove 683 340 sleep 0.2 mousemove 683 250 mouseup 1; sleep 0.5; }
curves=(openList "click 131 442 0.5" roomy)
shot 1366x768 en_US.UTF-8 editor-curves-en-1366x768.png connect openEditor "${curves[@]}"
# The same list over a song of its own (a click at 120 a minute, every fourth louder, written here), its lane of
# waveform and beats under the blocks once the song is read.
python3 - "$work" <<'PY'
import json, math, random, struct, sys, wave
work = sys.argv[1]
random.seed(7)
rate, seconds, beat = 22050, 30.0, 0.5
mono = [random.uniform(-0.01, 0.01) for _ in range(int(rate * seconds))]
for k in range(int(seconds / beat) - 1):
    start, accent = int((0.5 + k * beat) * rate), 1.0 if k % 4 == 0 else 0.7
    for i in range(rate // 20):
        t = i / rate
        mono[start + i] += accent * math.exp(-t * 80) * (0.5 * math.sin(2 * math.pi * 1000 * t) + 0.4 * math.sin(2 * math.pi * 80 * t))
with wave.open(work + '/song.wav', 'wb') as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate)
    w.writeframes(b''.join(struct.pack('<h', int(max(-1, min(1, x)) * 30000)) for x in mono))
with open(work + '/dance.rob') as f:
    data = json.load(f)
data['Music'] = {'File': 'song.wav', 'OffsetMs': 0}
with open(work + '/dance.rob', 'w') as f:
    json.dump(data, f, indent=4)
PY
song=(openList "sleep 4" zoomIn)
shot 1366x768 en_US.UTF-8 editor-song-en-1366x768.png connect openEditor "${song[@]}"

echo "Wrote $out/editor-1366x768.png, editor-splitter-cn-1366x768.png, editor-1920x1080.png,"
echo "editor-timeline-en-1366x768.png, editor-timeline-cn-1366x768.png, editor-curves-en-1366x768.png and editor-song-en-1366x768.png"
