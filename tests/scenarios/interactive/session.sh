#!/usr/bin/env bash
# A session at the interactive window, driven through the X server as a person would drive it:
# the frame's camera buttons, a tap on the picture, Notepad typed into on the on-screen keyboard
# and in the typing mode, all recorded; then the recording is replayed with `unitsim run`, which
# must pass. Runs under a virtual X server (xvfb-run) with xdotool.
#
# The session runs on real time. Each step waits for what the unit says it did before the next
# one, so the session takes the same steps however fast the machine is; the recording and its
# replay hold the unit times, not the machine's.
#
# usage: session.sh UNITSIM OUTPUT-FOLDER
set -euo pipefail
unitsim=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
log=$out/session.log

"$unitsim" interactive --record "$out/session.scn" --gif "$out/session.gif" --shots "$out" >"$log" 2>&1 &
session=$!
trap 'kill $session 2>/dev/null || true' EXIT

# Waits until the session's output has a line holding the text (at most a minute).
expect_line() {
  for _ in $(seq 600); do
    grep -qF -- "$1" "$log" && return 0
    kill -0 $session 2>/dev/null || break
    sleep 0.1
  done
  echo "session.sh: no line holding '$1' in the session's output:" >&2
  cat "$log" >&2
  return 1
}
# Counts the lines holding the text.
lines() { grep -cF -- "$1" "$log" || true; }

window=$(xdotool search --sync --name '^unitsim$' | head -1)
expect_line "CameraPinRunStart Not detect Single"

# The frame at scale 1: the screen's top-left at 14 14, the buttons in a column at x 828 to 1000,
# 28 pixels high and 33 apart from y 14.
button() { echo $((828 + 86)) $((14 + $1 * 33 + 14)); }
click_at() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}
tap() { click_at $((14 + $1)) $((14 + $2)); }

click_at $(button 1)  # the camera plugged in
expect_line "Plug In"
click_at $(button 2)  # the picture found
expect_line "CAMERA get image event"
sleep 0.5
tap 200 240           # a quarter turn
expect_line "[unitsim] pen up 200 240"
sleep 0.7
click_at $(button 3)  # the picture lost
expect_line "NO Signal"

click_at $(button 10)  # Notepad
expect_line "[unitsim] launch Notepad.exe"
click_at $(button 11)  # the input panel
expect_line "[unitsim] sip show"
sleep 0.3
# h and i on the on-screen keyboard
tap 214 397
expect_line "the keyboard sent h up"
tap 280 364
expect_line "the keyboard sent i up"

# The typing mode: PC keys go to Notepad.
xdotool key --window "$window" F2
expect_line "typing mode"
xdotool key --window "$window" shift+comma space o k
expect_line "[unitsim] key down k"
xdotool key --window "$window" F2
expect_line "command keys"
sleep 0.3
# A picture of the window, frame and all, then the end of the session.
xdotool key --window "$window" F10
expect_line "picture of the window"
xdotool key --window "$window" Escape
wait $session
trap - EXIT

expect_line "the tap at 214 397 hit the key h"
expect_line "recorded "
grep -q '^key down shift$' "$out/session.scn"
grep -q '^tap\|^pen down 200 240$' "$out/session.scn"

# The replay, on virtual time, comes to the same screen.
"$unitsim" run --no-progress --shots "$out/replay" "$out/session.scn"
