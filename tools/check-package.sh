#!/usr/bin/env bash
# Builds the Debian package in a configured and built folder (default build/) and checks it as a
# parent's machine and Debian would meet it: the menu entry and the software-centre page validate,
# lintian finds no error and no warning, every file lies in its Debian place, and the unpacked game
# starts headless with its data and catalogues found from where it was unpacked, shows its texts
# in the language asked for, and says so when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
id=com.cookaboo.kitchen

for tool in lintian xvfb-run xprop; do command -v $tool >/dev/null || bash tools/install-deps.sh; done

desktop-file-validate "$build/dist/$id.desktop"
appstreamcli validate --no-net "$build/dist/$id.metainfo.xml"

rm -f "$build"/cookaboo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/cookaboo_*.deb)
[[ -f "$deb" ]] || { echo "check-package: no package was built" >&2; exit 1; }
echo "check-package: $deb"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || { echo "check-package: no shared-library dependencies" >&2; exit 1; }
# Informational tags are shown but do not fail the check.
lintian --info --fail-on error,warning "$deb" || { echo "check-package: lintian found errors or warnings" >&2; exit 1; }
echo "check-package: lintian: no errors, no warnings"

listing=$(dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
expected=(
  ./usr/games/cookaboo
  ./usr/share/games/cookaboo/scenes/LoadingScene.json
  ./usr/share/games/cookaboo/assets/sprites/panel.svg
  ./usr/share/games/cookaboo/assets/sounds/click.ogg
  "./usr/share/applications/$id.desktop"
  "./usr/share/metainfo/$id.metainfo.xml"
  "./usr/share/icons/hicolor/scalable/apps/$id.svg"
  ./usr/share/man/man6/cookaboo.6.gz
  ./usr/share/doc/cookaboo/copyright
  ./usr/share/doc/cookaboo/changelog.gz
)
while read -r lang; do
  [[ -z "$lang" || "$lang" == \#* ]] || expected+=("./usr/share/locale/$lang/LC_MESSAGES/cookaboo.mo")
done <po/LINGUAS
for size in 48 64 128 256 512; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$listing" || { echo "check-package: $path is missing from the package" >&2; exit 1; }
done

# The manual page: every option of --help with its whole text, and the sections a user looks for.
manual=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man6/cookaboo.6.gz | gzip -dc | sed 's/\\-/-/g')
for flag in $("$build/cookaboo" --help | grep -oE -- '--[a-z-]+' | sort -u); do
  grep -qF -- "$flag" <<<"$manual" || { echo "check-package: the manual page lacks $flag" >&2; exit 1; }
done
for part in ".SH SEE ALSO" ".SH FILES" ".SH AUTHOR" ".SH COPYRIGHT" "settings.json.lock" "cookaboo/raster" \
  "takes over from where they left the game"; do
  grep -qF -- "$part" <<<"$manual" || { echo "check-package: the manual page lacks '$part'" >&2; exit 1; }
done
echo "check-package: the manual page describes every option"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
out=$("$root/usr/games/cookaboo" --headless --frames 30 --trace --data-dir "$root/settings" 2>&1)
for line in "content: $root/usr/share/games/cookaboo" "messages: $root/usr/share/locale"; do
  grep -qxF "$line" <<<"$out" ||
    { echo "check-package: the unpacked game did not say '$line':" >&2; echo "$out" >&2; exit 1; }
done
echo "check-package: the unpacked game ran 30 frames from $root/usr/games"
LC_ALL=C.UTF-8 LANGUAGE=de "$root/usr/games/cookaboo" --headless --frames 5 --data-dir "$root/settings" \
  --dump "$root/de.json" 2>/dev/null
grep -qF '"Das Spiel verlassen?"' "$root/de.json" ||
  { echo "check-package: LANGUAGE=de did not show the German texts" >&2; exit 1; }
echo "check-package: the unpacked game speaks German when asked"

# A copy of the program alone finds no game: it says so and never reads the build machine's tree.
cp "$root/usr/games/cookaboo" "$root/alone"
set +e
out=$("$root/alone" --headless --frames 2 --data-dir "$root/settings" 2>&1)
code=$?
set -e
[[ $code -eq 2 && "$out" == *"--content DIR"* ]] ||
  { echo "check-package: a lone copy of the program answered $code: $out" >&2; exit 1; }
# With no display: a clear message and code 2, never a game running unseen.
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/games/cookaboo" --frames 2 --data-dir "$root/settings" 2>&1)
code=$?
set -e
[[ $code -eq 2 && "$out" == *"needs a display"* ]] ||
  { echo "check-package: with no display the game answered $code: $out" >&2; exit 1; }
echo "check-package: without its data or a display the program says so and exits 2"

# In a window (on a virtual display): the class that the menu entry's StartupWMClass names, the
# game's icon, and SIGTERM honoured with the window open.
wmclass=$(sed -n 's/^StartupWMClass=//p' "$build/dist/$id.desktop")
cat >"$root/window.sh" <<EOF
"$root/usr/games/cookaboo" --data-dir "$root/settings" 2>/dev/null & pid=\$!
for i in \$(seq 100); do xprop -name Cookaboo WM_CLASS >/dev/null 2>&1 && break; sleep 0.1; done
xprop -name Cookaboo WM_CLASS
xprop -name Cookaboo _NET_WM_ICON | head -n 1
kill -TERM \$pid
wait \$pid
echo "exit: \$?"
EOF
out=$(timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" bash "$root/window.sh" 2>&1)
for line in "WM_CLASS(STRING) = \"$wmclass\", \"$wmclass\"" "_NET_WM_ICON(CARDINAL) = 	Icon (128 x 128):" "exit: 143"; do
  grep -qxF "$line" <<<"$out" || { echo "check-package: the window did not show '$line':" >&2; echo "$out" >&2; exit 1; }
done
echo "check-package: the window is of class $wmclass with the game's icon, and ends on SIGTERM"
