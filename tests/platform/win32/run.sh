#!/usr/bin/env bash
# Every test of the Windows build, under Wine and Xvfb:
#   tests/platform/win32/run.sh [--without-d3dx] [BUILD_DIR]   (default: build-windows)
# 1. test_windows.exe, the Win32 backend's own tests, with a sound device
#    that plays into nothing; the full-screen device's tests on a display
#    of 640 x 480, the others on a larger one;
# 2. smoke.sh, the two programs started from the unpacked package (or
#    BUILD_DIR/game without one), their title and first stage held against
#    the Linux build's pictures, refused a second time and closed, on a Wine
#    without any sound or MIDI device;
# 3. replay_compare.sh, every stage played by its solution script (and
#    stage 1 walked) by the Linux and the Windows replay runner, traces
#    compared, once both runners and the stage files exist.
# --without-d3dx hides Wine's D3DX from every program, as on a stock
# Windows without the DirectX runtime: the programs must start and draw the
# same pictures through the imaging component and GDI. The replay runner
# draws nothing, so its comparison runs only in the pass with D3DX; the
# pass with D3DX also checks that a package without res/ fails the smoke.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
export QUENNARY_WITHOUT_D3DX=0
if [ "${1:-}" = --without-d3dx ]; then
  QUENNARY_WITHOUT_D3DX=1
  shift
fi
build=$(cd "${1:-$root/build-windows}" && pwd)
road=$([ "$QUENNARY_WITHOUT_D3DX" = 1 ] && echo "without D3DX" || echo "with D3DX")
echo "== Windows tests $road"
status=0

if [ ! -f "$build/tests/test_windows.exe" ]; then
  echo "FAIL: $build/tests/test_windows.exe is missing (cmake --build --preset windows)"
  exit 1
fi
# run_backend_tests SCREEN FILTER: test_windows.exe on a display of that size.
run_backend_tests() {
  (
    . "$here/wine_common.sh"
    wine_sound_device "$build"
    wine_begin "$build" "$1" || { wine_end; exit 1; }
    cd "$build/tests"
    # Through the exit code probe (see smoke.sh): its last line is the code
    # Windows gives the tests' parent, which a signal from Wine on a slow
    # clean-up cannot replace.
    timeout 600 wine exit_code_probe.exe test_windows.exe --gtest_color=no "--gtest_filter=$2" \
      >"$build/test_windows.out"
    wine_end
    sed '$d' "$build/test_windows.out"
    result=$(tail -n 1 "$build/test_windows.out" | tr -d '\r')
    echo "test_windows.exe ($2) ended with ${result:-nothing}"
    [ "$result" = 0 ]
  )
}
run_backend_tests 1024x768 '-Win32FullScreen.*' || status=1
run_backend_tests 640x480 'Win32FullScreen.*' || status=1

game="$build/game"
if [ -f "$build/package/quennary/game_windowed.exe" ]; then
  game="$build/package/quennary"
fi
echo "smoke test in $game"
QUENNARY_SMOKE_WITHOUT_RES=$((1 - QUENNARY_WITHOUT_D3DX)) bash "$here/smoke.sh" "$build" "$game" || status=1

if [ "$QUENNARY_WITHOUT_D3DX" = 1 ]; then
  exit $status
fi
linux_runner=$(find "$root/build" -name quennary-replay -type f -perm -u+x 2>/dev/null | head -n 1)
if [ -f "$build/tools/quennary-replay.exe" ] && [ -n "$linux_runner" ] && [ -f "$root/build/game/stage/stage_1.dat" ]; then
  bash "$here/replay_compare.sh" "$linux_runner" "$build" "$root/build/game" 1 "$here/replay_walk.txt" || status=1
  for script in "$root"/tests/solutions/stage_*.txt; do
    stage=$(basename "$script" .txt)
    stage=${stage#stage_}
    [ -f "$root/build/game/stage/stage_$stage.dat" ] || continue
    bash "$here/replay_compare.sh" "$linux_runner" "$build" "$root/build/game" "$stage" "$script" || status=1
  done
else
  echo "replay comparison not run: it needs the Linux and the Windows quennary-replay and stage/stage_1.dat"
fi
exit $status
