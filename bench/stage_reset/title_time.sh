#!/usr/bin/env bash
# Time from the start of game_windowed.exe to its first presented frame
# (the title), under Wine and Xvfb, over several starts:
#   bench/stage_reset/title_time.sh [BUILD_DIR [STARTS]]   (build-windows, 5)
# Prints the median and the range of the wall time from the command to the
# frame (Wine's own start included) and of the time since the process was
# made. QUENNARY_WITHOUT_D3DX=1 measures the road without D3DX.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-windows}" && pwd)
starts=${2:-5}
probe="$build/bench_title_time.exe"
[ -f "$probe" ] || { echo "no $probe (cmake --build --preset windows)"; exit 1; }
. "$root/tests/platform/win32/wine_common.sh"
wine_begin "$build" || { wine_end; exit 1; }
trap wine_end EXIT
walls=() inside=()
for i in $(seq 1 "$starts"); do
  before=$(date +%s%3N)
  line=$(cd "$build/game" && timeout 300 wine "$probe" 2>/dev/null | tr -d '\r' | tail -n1)
  [ -n "$line" ] || { echo "start $i: no frame"; exit 1; }
  walls+=($(( ${line%% *} - before )))
  inside+=("${line##* }")
  timeout 60 wineserver -w >/dev/null 2>&1 || true
done
summary() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {printf "median %d ms (%d to %d)", v[int((NR+1)/2)], v[1], v[NR]}'; }
echo "start to the title's first frame, $starts starts ($([ "${QUENNARY_WITHOUT_D3DX:-0}" = 1 ] && echo without || echo with) D3DX):"
echo "  from the command (Wine's start included): $(summary "${walls[@]}")"
echo "  from the process's creation:              $(summary "${inside[@]}")"
