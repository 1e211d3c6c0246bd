#!/usr/bin/env bash
# Frames (updates) a second of game_windowed.exe at its title under Wine
# and Xvfb, where presenting does not wait for the display: without a
# limiter the game would run as fast as the machine lets it.
#   bench/win32_pacing/frame_rate.sh [BUILD_DIR]    (build-windows)
# QUENNARY_WITHOUT_D3DX=1 runs it without D3DX.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-windows}" && pwd)
probe="$build/bench_frame_rate.exe"
[ -f "$probe" ] || { echo "no $probe (cmake --build --preset windows)"; exit 1; }
. "$root/tests/platform/win32/wine_common.sh"
wine_begin "$build" || { wine_end; exit 1; }
trap wine_end EXIT
(cd "$build/game" && timeout 300 wine "$probe" 2>/dev/null | tr -d '\r')
