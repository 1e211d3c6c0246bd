#!/usr/bin/env bash
# Smoke test of the Windows programs under Wine and Xvfb, as a player meets
# them:
#   tests/platform/win32/smoke.sh [BUILD_DIR [GAME_DIR]]
# BUILD_DIR is the Windows build (default build-windows), GAME_DIR the
# folder the programs are started in (default BUILD_DIR/game; run.sh gives
# the unpacked package). For each of game_windowed.exe and
# game_fullscreen.exe: the window appears; the title and, after Enter, the
# first stage are the Linux build's pictures (picture_compare.exe: not
# black, not white, not boxes for text); a second copy started meanwhile
# exits at once with status 0; closing the window ends the first copy with
# status 1. The Linux pictures are made by the Linux build's replay runner
# (build/game/quennary-replay). Screenshots go to BUILD_DIR/smoke/.
# QUENNARY_SMOKE_WITHOUT_RES=1 also starts the windowed program from a copy
# of GAME_DIR without res/, which must fail the title check.
#
# Each program runs under exit_code_probe.exe, which prints the exit code
# Windows reports to a parent: on a loaded machine Wine may kill a process
# whose clean-up after its Windows exit runs past a second, and the status
# of Wine's own process then says 137 whatever the game returned.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$(cd "${1:-$root/build-windows}" && pwd)
game=$(cd "${2:-$build/game}" && pwd)
shots="$build/smoke"
linux_data="$root/build/game"
references="$shots/linux"
mkdir -p "$shots"
. "$here/wine_common.sh"

# Seconds a screen may take to appear: the title from the start, the stage
# from the press of Enter (on a loaded machine under Wine).
screen_seconds=90
# The HUD's two text lines on the first stage (left, top, width, height).
stage_text="216 416 164 42"

failures=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    echo "ok:   $1 ($3)"
  else
    echo "FAIL: $1: expected $2, got $3"
    failures=$((failures + 1))
  fi
}

probe="$build/tests/exit_code_probe.exe"
judge="$build/tests/picture_compare.exe"

for exe in game/game_windowed.exe game/game_fullscreen.exe tests/exit_code_probe.exe tests/picture_compare.exe; do
  if [ ! -f "$build/$exe" ]; then
    echo "FAIL: $build/$exe is missing (cmake --preset windows && cmake --build --preset windows)"
    exit 1
  fi
done
for exe in game_windowed.exe game_fullscreen.exe; do
  if [ ! -f "$game/$exe" ]; then
    echo "FAIL: $game/$exe is missing"
    exit 1
  fi
done

# ---------------------------------------------------------------- the Linux pictures
# The title once its fade-in is over, for one whole cycle of its animations
# (36 frames), and the first stage for 60 frames from its start: a shot is
# held against the frame it matches best.
make_references() {
  local runner="$linux_data/quennary-replay"
  if [ ! -x "$runner" ] || [ ! -f "$linux_data/res/title.png" ]; then
    echo "FAIL: the Linux build's replay runner and data are needed for the pictures" \
      "(cmake --preset release && cmake --build --preset release)"
    return 1
  fi
  rm -rf "$references"
  # No display: the runner draws on SDL's offscreen driver.
  (unset DISPLAY WAYLAND_DISPLAY
   timeout 300 "$runner" --data "$linux_data" --from-title --frames 65 \
     --screenshots "$references/title" --every 1 >/dev/null &&
   timeout 300 "$runner" --data "$linux_data" --stage 1 --frames 60 \
     --screenshots "$references/stage" --every 1 >/dev/null) || {
    echo "FAIL: the Linux replay runner made no pictures"
    return 1
  }
  rm -f "$references"/title/frame_0000[0-2]?.png
}
make_references || exit 1

# ---------------------------------------------------------------- one program

# exit_code CODE_FILE STATUS_FILE SECONDS: the exit code the probe printed
# once its process has ended, "timeout" when it runs on, or what Wine's
# process ended with when the probe printed nothing.
exit_code() {
  local status
  status=$(wine_wait_exit "$2" "$3") || { echo timeout; return; }
  if [ -s "$1" ]; then head -n1 "$1" | tr -d '\r'; else echo "no code (status $status)"; fi
}

# window_shot WINDOW PNG: what the window shows, cut from the screen.
window_shot() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xwd -root -silent | convert xwd:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}

# await_screen WINDOW NAME REFERENCE_DIR SECONDS [TEXT]: takes screenshots
# until one is the Linux build's picture or the time is up; prints the
# judge's last word. The shot is BUILD_DIR/smoke/NAME.png.
await_screen() {
  local window=$1 name=$2 refs=$3 seconds=$4 text=${5:-}
  local shot="$shots/$name.png" deadline=$((SECONDS + seconds)) verdict
  local -a frames=()
  local f
  for f in "$refs"/frame_*.png; do frames+=("Z:$f"); done
  while :; do
    window_shot "$window" "$shot" 2>/dev/null
    verdict=$(timeout 120 wine "$judge" "Z:$shot" "${frames[@]}" ${text:+--text $text} 2>/dev/null | tr -d '\r')
    [ "$(tail -n1 <<<"$verdict")" = "the same picture" ] && break
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 1
  done
  echo "$verdict" >"$shots/$name.verdict"
  tail -n1 <<<"$verdict"
}

# press KEY: held for a few frames, so that a poll of the keys sees it.
press() {
  xdotool keydown "$1"
  sleep 0.3
  xdotool keyup "$1"
}

# run_program EXE CLOSE_KEYS NAME PICTURES: one start, the pictures (when
# PICTURES is 1), the second copy, the close.
run_program() {
  local exe=$1 keys=$2 name=$3 pictures=$4
  local status="$shots/$name.status" code="$shots/$name.code"
  rm -f "$code" "$code.second"
  wine_start "$status" "$game" sh -c 'exec wine "$0" "$1" >"$2"' "$probe" "$exe" "$code" \
    >"$shots/$name.log" 2>&1
  local window
  window=$(wine_wait_window 120)
  check "$name: window appears" yes "$([ -n "$window" ] && echo yes || echo no)"
  if [ -z "$window" ]; then
    timeout 60 wineserver -k >/dev/null 2>&1 || true
    return
  fi
  xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
  if [ "$pictures" = 1 ]; then
    check "$name: the title is the Linux build's" "the same picture" \
      "$(await_screen "$window" "$name-title" "$references/title" "$screen_seconds")"
    press Return
    check "$name: the first stage is the Linux build's" "the same picture" \
      "$(await_screen "$window" "$name-stage" "$references/stage" "$screen_seconds" "$stage_text")"
    echo "      screenshots $shots/$name-title.png, $shots/$name-stage.png"
  fi
  (cd "$game" && exec timeout 120 wine "$probe" "$exe") >"$code.second" 2>>"$shots/$name.log"
  check "$name: second copy exits" 0 "$(head -n1 "$code.second" | tr -d '\r')"
  check "$name: first copy still runs" yes "$([ -s "$status" ] && echo no || echo yes)"
  xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
  xdotool key $keys
  check "$name: closing ends it" 1 "$(exit_code "$code" "$status" 60)"
  check "$name: window gone" no "$(xdotool search --name '^Quennary$' >/dev/null 2>&1 && echo yes || echo no)"
}

# A package without its pictures starts, but must not pass for the game.
run_without_res() {
  local copy="$shots/without-res" status="$shots/without-res.status"
  rm -rf "$copy"
  mkdir -p "$copy"
  cp -r "$game"/. "$copy"/
  rm -rf "$copy/res"
  wine_start "$status" "$copy" wine game_windowed.exe >"$shots/without-res.log" 2>&1
  local window verdict
  window=$(wine_wait_window 120)
  if [ -n "$window" ]; then
    verdict=$(await_screen "$window" without-res-title "$references/title" 20)
  else
    verdict="no window"
  fi
  check "without res/: the title check fails on a flat screen" yes \
    "$(grep -q '^a flat screen' <<<"$verdict" && echo yes || echo "no ($verdict)")"
  timeout 60 wineserver -k >/dev/null 2>&1 || true
  wine_wait_exit "$status" 30 >/dev/null || true
  rm -rf "$copy"
}

# The windowed program on a desktop larger than its window; the full-screen
# one on a display whose only mode is 640 x 480, the mode it switches to
# (Xvfb offers no other modes to switch to).
wine_begin "$build" || { wine_end; exit 1; }
trap wine_end EXIT
run_program game_windowed.exe Escape game_windowed 1
# The close box's way: Alt+F4 makes the system menu send the close.
run_program game_windowed.exe alt+F4 game_windowed_alt_f4 0
if [ "${QUENNARY_SMOKE_WITHOUT_RES:-0}" = 1 ]; then
  run_without_res
fi
wine_end
wine_begin "$build" 640x480 || { wine_end; exit 1; }
run_program game_fullscreen.exe Escape game_fullscreen 1

if [ "$failures" -ne 0 ]; then
  echo "windows smoke: $failures failed"
  exit 1
fi
echo "windows smoke: all passed"
