#!/usr/bin/env bash
# The Debian package as a player meets it, on a machine where we are root:
#   tests/packaging/install_test.sh [BUILD_DIR]        (default: build)
# Builds the package (cpack), checks the desktop entry, the AppStream
# metadata and the manual page, installs the package with apt, then as an
# ordinary user started from /: the title shows as the build folder's game
# shows it (screenshots compared), a whole run through the replay runner
# against the installed data writes the ranking into that user's own folder
# and nothing into the install, and each missing piece (data, display,
# SoundFont, Japanese font, a writable ranking folder) is told in its one
# line. The package and the user are removed again at the end; pictures and
# logs stay in BUILD_DIR/install-test/.
set -u
[ "$(id -u)" = 0 ] || { echo "install_test.sh installs a package and adds a user: run it as root" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out="$build/install-test"
player=quennary-player
work=/tmp/quennary-install-test
rm -rf "$out" "$work"
mkdir -p "$out" "$work"
chmod 755 "$work"

failures=0
check() {  # check NAME CONDITION-STATUS [DETAIL]
  if [ "$2" = 0 ]; then echo "ok:   $1"; else echo "FAIL: $1 ${3:-}"; failures=$((failures + 1)); fi
}
says() {  # says NAME FILE TEXT: FILE holds TEXT on a line of its own, once
  local n
  n=$(grep -cF -- "$3" "$2")
  [ "$n" = 1 ]; check "$1" $? "(expected one line with: $3; got: $(tr '\n' '|' <"$2"))"
  grep -F -- "$3" "$2" | sed 's/^/      /'
}

# ---------------------------------------------------------------- the package
(cd "$build" && cpack -G DEB >"$out/cpack.log" 2>&1)
check "cpack -G DEB" $?
deb=$(ls "$build"/quennary_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { echo "FAIL: no package in $build"; exit 1; }
echo "      $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
echo "      Recommends: $(dpkg-deb -f "$deb" Recommends)"

cleanup() {
  userdel -r "$player" >/dev/null 2>&1 || true
  apt-get -o DPkg::Lock::Timeout=900 purge -y -q quennary >/dev/null 2>&1 || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
apt-get -o DPkg::Lock::Timeout=900 install -y -q "$deb" >"$out/apt.log" 2>&1
check "apt installs the package" $?
(cd / && find /usr/share/quennary /usr/bin/quennary* /usr/share/applications/org.quennary.Quennary.desktop \
  /usr/share/metainfo/org.quennary.Quennary.metainfo.xml /usr/share/icons/hicolor/*/apps/org.quennary.Quennary.png \
  /usr/share/man/man6/quennary* | sort) >"$out/installed-files.txt"
echo "      $(wc -l <"$out/installed-files.txt") installed paths (install-test/installed-files.txt)"

desktop-file-validate /usr/share/applications/org.quennary.Quennary.desktop
check "desktop-file-validate" $?
appstreamcli validate --no-net /usr/share/metainfo/org.quennary.Quennary.metainfo.xml >"$out/appstream.log" 2>&1
check "appstreamcli validate" $? "$(cat "$out/appstream.log")"
zcat /usr/share/man/man6/quennary.6.gz | groff -t -man -ww -z -Tutf8 2>"$out/man.log" && [ ! -s "$out/man.log" ]
check "the manual page formats without warnings" $? "$(cat "$out/man.log")"
for size in 16 32 48 64 128 256; do
  [ "$(identify -format '%wx%h' /usr/share/icons/hicolor/${size}x${size}/apps/org.quennary.Quennary.png)" = "${size}x${size}" ]
  check "icon ${size}x${size}" $?
done

# ---------------------------------------------------------------- an ordinary user, from /
id "$player" >/dev/null 2>&1 || useradd --create-home --home-dir "$work/home" --shell /bin/sh "$player"
mkdir -p "$work/runtime" && chown "$player" "$work/runtime" && chmod 700 "$work/runtime"
# as_player [NAME=VALUE...] COMMAND...: the player's, started in /, with a
# runtime folder of its own and nothing of ours in its environment.
as_player=(runuser -u "$player" -- env -C / -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u FONTCONFIG_FILE
  -u SDL_VIDEODRIVER HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy)

for n in $(seq 40 80); do [ -e /tmp/.X11-unix/X$n ] || { display=:$n; break; }; done
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
sleep 2
screenshot() {  # screenshot OUT.png COMMAND...: the screen a few seconds after the start
  local out=$1 program
  shift
  env DISPLAY="$display" "$@" >/dev/null 2>&1 &
  program=$!
  sleep 5
  DISPLAY=$display xwd -root -silent | convert xwd:- "$out"
  kill "$program" 2>/dev/null
  wait "$program" 2>/dev/null
  sleep 1
}
screenshot "$out/title-build-folder.png" env XDG_RUNTIME_DIR="$work" SDL_AUDIODRIVER=dummy "$build/game/game_windowed"
screenshot "$out/title-installed.png" "${as_player[@]}" DISPLAY="$display" quennary
# The title moves (candles, sparks); a picture that failed to load is a
# plain quad over much of the screen. Pixels more than 10% apart, against
# the 640 x 480 of the game.
differ=$(compare -metric AE -fuzz 10% "$out/title-build-folder.png" "$out/title-installed.png" null: 2>&1)
echo "      pixels that differ from the build folder's title: $differ of 307200"
[ "$differ" -lt 15360 ] 2>/dev/null
check "the installed game's title shows as the build folder's does" $?

# A whole run by the replay runner against the installed data. The
# runners are copied where the player may run them.
cp "$build/game/quennary-replay" "$build/game/quennary-replay-sdl" "$work/"
{ cat "$root/tests/solutions/whole_run.txt"; printf '# the last clear, then the result screen\n40 -\n1 Enter\n200 -\n'; } \
  >"$work/whole_run.txt"
chmod -R a+rX "$work"
"${as_player[@]}" "$work/quennary-replay" --data /usr/share/quennary --from-title --input "$work/whole_run.txt" \
  >"$out/whole-run.txt" 2>"$out/whole-run.err"
tail -n1 "$out/whole-run.txt" | grep -q "score=50100"
check "the whole run ends with 50100 points" $? "$(tail -n1 "$out/whole-run.txt")"
own="$work/home/.local/share/quennary/ranking"
ls -l "$own" >"$out/player-ranking.txt" 2>&1
echo "      $own: $(ls "$own" 2>/dev/null | wc -l) files, owned by $(stat -c %U "$own" 2>/dev/null), place 1 holds $(od -An -td4 "$own/ranking1.txt" 2>/dev/null | tr -d ' ')"
[ "$(od -An -tx1 "$own/ranking1.txt" 2>/dev/null | tr -d ' ')" = "b4c30000" ]
check "the ranking is in the player's folder with 50100 at place 1" $? "($(ls "$own" 2>&1 | tr '\n' ' '))"
[ "$(ls "$own" | wc -l)" = 10 ]
check "ten place files, nothing else" $? "($(ls "$own" | tr '\n' ' '))"
dpkg --verify quennary >"$out/verify.log" 2>&1 && [ ! -s "$out/verify.log" ] &&
  diff -r "$build/fresh-ranking/ranking" /usr/share/quennary/ranking >/dev/null
check "nothing in the install changed" $? "$(cat "$out/verify.log")"

# ---------------------------------------------------------------- missing pieces
mkdir -p "$work/alone" && cp /usr/bin/quennary "$work/alone/" && chmod -R a+rX "$work/alone"
"${as_player[@]}" "$work/alone/quennary" 2>"$out/no-data.err"
[ $? = 1 ]
check "no data: the game ends with 1" $?
says "no data is told" "$out/no-data.err" "Quennary: the game's data (res/ and stage/) are neither beside $work/alone nor in $work/share/quennary; reinstall the game"

"${as_player[@]}" timeout 20 quennary 2>"$out/no-display.err"
[ $? = 0 ]
check "no display: the game ends at once" $?
says "no display is told" "$out/no-display.err" "Quennary: no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set)"

# The SoundFont folders hidden in a mount namespace of the game's own
# (where the machine lets us make one).
mkdir -p "$work/empty"
if unshare -m true 2>/dev/null; then
  unshare -m sh -c 'for f in /usr/share/sounds/sf2 /usr/share/sounds/sf3 /usr/share/soundfonts; do
      [ -d "$f" ] && mount --bind "$0" "$f"; done; exec "$@"' "$work/empty" \
    "${as_player[@]}" SDL_VIDEODRIVER=offscreen timeout 5 quennary 2>"$out/no-soundfont.err"
  says "no SoundFont is told" "$out/no-soundfont.err" "Quennary: no General MIDI SoundFont (.sf2 or .sf3) in /usr/share/sounds/sf2"
else
  echo "skip: no SoundFont (no mount namespace on this machine to hide the SoundFonts in)"
fi

printf '<?xml version="1.0"?>\n<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>%s</cachedir></fontconfig>\n' \
  "$work/font-cache" >"$work/latin.conf"
chmod a+r "$work/latin.conf"
"${as_player[@]}" FONTCONFIG_FILE="$work/latin.conf" SDL_VIDEODRIVER=offscreen "$work/quennary-replay" \
  --data /usr/share/quennary --stage 1 --frames 30 --screenshots "$work/home/shots" >/dev/null 2>"$out/no-font.err"
says "no Japanese font is told" "$out/no-font.err" "Quennary: no font with Japanese characters"

"${as_player[@]}" XDG_DATA_HOME=/proc/no-such-folder "$work/quennary-replay" --data /usr/share/quennary --from-title \
  --input "$work/whole_run.txt" >/dev/null 2>"$out/unsaved.err"
says "a ranking that cannot be saved is told" "$out/unsaved.err" \
  "Quennary: could not save the ranking in /proc/no-such-folder/quennary/ranking (No such file or directory); the stored ranking is kept whole"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; pictures and logs in $out"
  exit 1
fi
echo "all install checks passed; pictures and logs in $out"
