#!/usr/bin/env bash
# Builds the Debian package in a configured and built folder (default build/) and checks it as a
# parent's machine would meet it: the menu entry and the software-centre page validate, every file
# lies in its Debian place, and the unpacked game starts headless with its data and catalogues
# found from where it was unpacked.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
id=com.cookaboo.kitchen

desktop-file-validate "$build/dist/$id.desktop"
appstreamcli validate --no-net "$build/dist/$id.metainfo.xml"

rm -f "$build"/cookaboo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/cookaboo_*.deb)
[[ -f "$deb" ]] || { echo "check-package: no package was built" >&2; exit 1; }
echo "check-package: $deb"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || { echo "check-package: no shared-library dependencies" >&2; exit 1; }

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
  ./usr/share/locale/en/LC_MESSAGES/cookaboo.mo
)
for size in 48 64 128 256 512; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$listing" || { echo "check-package: $path is missing from the package" >&2; exit 1; }
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
out=$("$root/usr/games/cookaboo" --headless --frames 30 --trace --data-dir "$root/settings" 2>&1)
for line in "content: $root/usr/share/games/cookaboo" "messages: $root/usr/share/locale"; do
  grep -qxF "$line" <<<"$out" ||
    { echo "check-package: the unpacked game did not say '$line':" >&2; echo "$out" >&2; exit 1; }
done
echo "check-package: the unpacked game ran 30 frames from $root/usr/games"
