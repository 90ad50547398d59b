#!/usr/bin/env bash
# Takes the software-centre screenshots with the game itself, headless, into dist/screenshots/
# (published beside the website; the metainfo file points there). Needs a built game in build/
# and optipng (COOKABOO_ASSET_TOOLS=1 bash tools/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
game=${COOKABOO_BINARY:-build/cookaboo}
out=dist/screenshots
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# A grown-up has read the note and answered the rating, so the pictures show the game itself.
echo '{"Consent": 1, "ConsentSet": 0, "IsWeRated": 1}' >"$data/settings.json"

shot() {  # NAME FRAME ARGS...
  local name=$1 frame=$2
  shift 2
  # The run ends with its picture, or with the player at the table.
  "$game" --headless --size 1248x832 --data-dir "$data" --screenshot "$out/$name.png" --at-frame "$frame" "$@"
  optipng -quiet -o2 "$out/$name.png"
}
shot title 150
shot selection 60 --scene 1
shot shopping 420 --scene 2 --dish 0 --autoplay burger
shot cutting 400 --scene 5 --dish 0 --autoplay burger
shot decoration 200 --scene 16 --dish 0
ls -l "$out"
