#!/usr/bin/env bash
# The recorder's round trip, as a player meets it: stage 1 is played in the
# recorder's window on a private X display, the keys pressed and let go as
# a keyboard sends them (xdotool), Escape ends the recording. The headless
# runner then plays the written script, and the two traces, with the state
# behind the picture, must be the same byte for byte.
#   record_round_trip.sh RUNNER DATA_DIR WORK_DIR
# RUNNER is the headless quennary-replay (it hands --record over to
# quennary-replay-sdl beside it), DATA_DIR the build's data directory.
set -u
if [ $# -ne 3 ]; then
  echo "usage: $0 RUNNER DATA_DIR WORK_DIR" >&2
  exit 2
fi
runner=$1
data=$2
work=$3
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps test)"; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

xvfb=""
recorder=""
finish() {
  [ -n "$recorder" ] && kill "$recorder" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap finish EXIT

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>display.txt 2>xvfb.log &
xvfb=$!
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || { echo "FAIL: Xvfb did not start"; cat xvfb.log; exit 1; }
export DISPLAY=:$(cat display.txt)
export SDL_AUDIODRIVER=dummy

"$runner" --data "$data" --stage 1 --record recorded.txt --trace recorded.csv --trace-state \
  >recorder.out 2>recorder.err &
recorder=$!
# The window shows when the game is ready for its first frame.
window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Quennary: recording' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no recorder window"; cat recorder.err; exit 1; }
xdotool windowfocus --sync "$window"

# Walk to the ledge, die at its foot, pick the corpse from the start area
# and freeze it, then walk and jump, retry, and hold a key of each pair.
xdotool keydown Right; sleep 0.8; xdotool keyup Right
xdotool key c; sleep 0.3
xdotool key h; sleep 0.1; xdotool key Down; sleep 0.2
xdotool keydown Right; sleep 0.3; xdotool key space; sleep 0.4; xdotool keyup Right
xdotool key v; sleep 0.5
xdotool keydown Shift_R; sleep 0.1; xdotool key Left; xdotool keyup Shift_R
sleep 0.2
xdotool key Escape
for _ in $(seq 300); do kill -0 "$recorder" 2>/dev/null || break; sleep 0.1; done
wait "$recorder"
status=$?
recorder=""
[ $status -eq 0 ] || { echo "FAIL: the recorder ended with $status"; cat recorder.err; exit 1; }

# What was pressed is in the script: every key, and Space while Right was held.
held=$(awk '$1 ~ /^[0-9]+$/ { print $2 }' recorded.txt)
for keys in Right C H Down Right+Space V Shift Left; do
  if [ "$keys" = Right+Space ]; then found=$(echo "$held" | grep -Fx "$keys")
  else found=$(echo "$held" | tr '+' '\n' | grep -Fx "$keys"); fi
  [ -n "$found" ] || { echo "FAIL: '$keys' is not in the recording"; cat recorded.txt; exit 1; }
done

"$runner" --data "$data" --stage 1 --input recorded.txt --trace replayed.csv --trace-state >replayer.out ||
  { echo "FAIL: the recording does not replay"; exit 1; }
if ! cmp -s recorded.csv replayed.csv; then
  echo "FAIL: the replay's trace differs from the recording's"
  cmp recorded.csv replayed.csv | head -n 3
  exit 1
fi
if ! cmp -s recorder.out replayer.out; then
  echo "FAIL: the summaries differ"
  diff recorder.out replayer.out
  exit 1
fi
echo "ok: $(grep -c '^[0-9]' recorded.txt) script lines, $(($(wc -l <recorded.csv) - 1)) frames, traces identical"
exit 0
