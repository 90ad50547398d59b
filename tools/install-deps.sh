#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing Cookaboo need. Safe to run
# again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev librsvg2-dev libfontconfig-dev nlohmann-json3-dev
  fonts-comic-neue fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils
  # icons, message catalogues, the menu entry's and software-centre page's validators, the package
  librsvg2-bin gettext desktop-file-utils appstream dpkg-dev lintian
)
# Only needed to remake the sounds (tools/make_sounds.sh) and screenshots (tools/make_screenshots.sh).
if [[ "${COOKABOO_ASSET_TOOLS:-0}" == 1 ]]; then packages+=(sox libsox-fmt-all espeak-ng optipng); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  echo "install-deps: everything is installed"
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
