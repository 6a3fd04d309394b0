#!/usr/bin/env bash
# The console of a running unit: the window started with --console on a Unix socket, statements
# sent with `unitsim send` and their answers read; the socket's folder and mode, and a second user
# refused where the test runs as root; a scripted unit held open with `run --console` on a loopback
# port, which binds the loopback alone and tells another user no; the session's recording replayed.
# Runs under a virtual X server (xvfb-run). Every step waits for an answer or a line, never for time.
#
# The session's checkpoints (C) are in the recording, which replays. The session is filmed with --video, and FFmpeg's libraries decode as many frames as it wrote.
#
# usage: console.sh UNITSIM OUTPUT-FOLDER VIDEO-FRAMES
set -euo pipefail
unitsim=$1
out=$(realpath -m "$2")
video_frames=$3
rm -rf "$out"
mkdir -p "$out"
log=$out/window.log
sock=$out/private/console.sock

fail() {
  echo "console.sh: $*" >&2
  [ -f "$log" ] && cat "$log" >&2
  exit 1
}
# Waits until the file has a line holding the text (at most a minute), or its writer has ended.
expect_line() {
  for _ in $(seq 600); do
    grep -qF -- "$2" "$1" && return 0
    kill -0 "$3" 2>/dev/null || break
    sleep 0.1
  done
  fail "no line holding '$2' in $1"
}
# Sends a statement and checks the answer's first line and the exit status.
answer() {
  local want=$1 status=$2
  shift 2
  local got=0
  reply=$("$unitsim" send "$@") || got=$?
  [ "$got" = "$status" ] || fail "'$*' ended with $got, not $status: $reply"
  [[ "$reply" == "$want"* ]] || fail "'$*' answered '$reply', not '$want...'"
}

"$unitsim" interactive --clock virtual --scale 1 --console "$sock" --shots "$out" --record "$out/console.scn" \
  --video "$out/console.mp4" >"$log" 2>&1 &
window=$!
trap 'kill $window 2>/dev/null || true' EXIT
expect_line "$log" "console at $sock" $window

[ "$(stat -c %a "$out/private")" = 700 ] || fail "the socket's folder is not private: $(stat -c %a "$out/private")"
[ "$(stat -c %a "$sock")" = 600 ] || fail "the socket is open to others: $(stat -c %a "$sock")"

answer ok 0 "$sock" camera plug-in
answer ok 0 "$sock" camera picture-found
answer ok 0 "$sock" 'expect window "Backeye" visible'
answer "ok: wrote $out/x.png" 0 "$sock" screenshot x
[ -f "$out/x.png" ] || fail "the screenshot is not there"
answer "failed: console:1:1: check failed: expect pin closed" 1 "$sock" expect pin closed
answer "error: console:1:1: unknown statement" 1 "$sock" bogus
# A script: a line after another, each answered, numbered in the session.
reply=$(printf 'expect pin running\n\nbogus\n' | "$unitsim" send "$sock" -) && fail "a bad line answered ok"
[ "$(echo "$reply" | head -3)" = "$(printf 'ok\nok\nerror: console:3:1: unknown statement '"'"'bogus'"'")" ] ||
  fail "the script's answers: $reply"
# A line longer than the console reads is refused, and the window goes on.
reply=$(head -c 20000 /dev/zero | tr '\0' a | "$unitsim" send "$sock" -) && fail "an endless line answered ok"
[[ "$reply" == "error: console:1: a line of more than"* ]] || fail "the long line: $reply"

if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  other="setpriv --reuid=65534 --regid=65534 --clear-groups"
  $other "$unitsim" send "$sock" camera plug-out 2>"$out/other.txt" && fail "another user reached the socket"
  grep -q "Permission denied" "$out/other.txt" || fail "another user: $(cat "$out/other.txt")"
fi

# A scripted unit held open, on a port the system chooses.
printf 'launch Backeye.exe\ncamera plug-in\n' >"$out/held.scn"
"$unitsim" run --no-progress --console 0 --shots "$out/held" "$out/held.scn" >"$out/held.log" 2>&1 &
held=$!
expect_line "$out/held.log" "console at 127.0.0.1:" $held
address=$(grep -o 'console at 127\.0\.0\.1:[0-9]*' "$out/held.log" | cut -d' ' -f3)
port=${address##*:}
# Bound to the loopback alone: the kernel's table has the port listening on 127.0.0.1 only.
hex=$(printf '%04X' "$port")
listening=$(awk -v p=":$hex" '$4 == "0A" && $2 ~ p"$" {print $2}' /proc/net/tcp /proc/net/tcp6)
[ "$listening" = "0100007F:$hex" ] || fail "the port listens on '$listening'"
answer ok 0 "$address" camera picture-found
answer ok 0 "$address" expect pin running
answer "error: console:1:1: 'press F12' needs the window" 1 "$address" press F12
if [ -n "${other:-}" ]; then
  reply=$($other "$unitsim" send "$address" expect pin running) && fail "another user was served"
  [[ "$reply" == "error: this console takes only the user who started the unit"* ]] || fail "another user: $reply"
fi
answer ok 0 "$address" quit
wait $held || fail "the held unit ended with $?"
grep -q "PASS" "$out/held.log" || fail "the held script: $(cat "$out/held.log")"

# On the window's own clock, real time, an action is answered once the unit has become idle.
"$unitsim" interactive --scale 1 --console "$out/real/console.sock" --shots "$out/real" >"$out/real.log" 2>&1 &
real=$!
expect_line "$out/real.log" "console at $out/real/console.sock" $real
answer ok 0 "$out/real/console.sock" camera plug-in
answer ok 0 "$out/real/console.sock" idle within 5 s
answer ok 0 "$out/real/console.sock" quit
wait $real || fail "the window on real time ended with $?"

# Neither address form reaches beyond the loopback.
"$unitsim" interactive --console 0.0.0.0:4000 2>"$out/wide.txt" && fail "a console on every address"
grep -q "loopback only" "$out/wide.txt" || fail "0.0.0.0: $(cat "$out/wide.txt")"

# The lamps follow the unit: each step's lamp column against its reference (lamps/; UPDATE_LAMPS=1
# writes them). A picture of the window is F10's.
here=$(dirname "$0")
shot=0
lamps() {
  answer ok 0 "$sock" press F10
  shot=$((shot + 1))
  python3 "$here/lamps.py" ${UPDATE_LAMPS:+--update} "$out/window-$shot.png" "$here/lamps/$1.png" ||
    fail "the lamps when $1"
}
lamps shown
answer ok 0 "$sock" press c  # a checkpoint of the recording
answer ok 0 "$sock" suspend
lamps suspended
answer ok 0 "$sock" resume
answer ok 0 "$sock" expect pin closed
lamps resumed
# The viewer's wait after the resume, seen in the middle.
answer ok 0 "$sock" auto-idle off
answer ok 0 "$sock" camera picture-found
answer ok 0 "$sock" wait 1 s
lamps waiting
answer ok 0 "$sock" idle
answer ok 0 "$sock" auto-idle on
answer ok 0 "$sock" expect pin running
answer ok 0 "$sock" power-key
lamps standby
answer ok 0 "$sock" press c

answer ok 0 "$sock" quit
wait $window || fail "the window ended with $?"
trap - EXIT
[ ! -e "$sock" ] || fail "the socket was left behind"

# The video: as many frames as the window wrote, at 25 a second of unit time.
written=$(grep -o "wrote [0-9]* frames to $out/console.mp4" "$log" | cut -d' ' -f2)
[ -n "$written" ] && [ "$written" -gt 100 ] || fail "the video: $(grep console.mp4 "$log")"
[ "$("$video_frames" "$out/console.mp4")" = "h264 $written" ] ||
  fail "the video decodes to $("$video_frames" "$out/console.mp4"), not $written frames"

# The recording holds the console's statements, and replays.
grep -qx 'camera picture-found' "$out/console.scn" || fail "the recording: $(cat "$out/console.scn")"
grep -qx 'expect window "Backeye" visible' "$out/console.scn" || fail "the recording lacks the check"
# The checkpoints marked with C: each checked against its own picture.
for n in 1 2; do
  grep -qx "expect screen matches \"console-$n.png\"" "$out/console.scn" && [ -f "$out/console-$n.png" ] ||
    fail "checkpoint $n is not in the recording"
done
"$unitsim" run --no-progress --shots "$out/replay" "$out/console.scn" >"$out/replay.log" 2>&1 ||
  fail "the replay: $(cat "$out/replay.log")"
echo "console.sh: passed"
