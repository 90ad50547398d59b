#!/usr/bin/env bash
# Builds the game for the browser into build-web/: index.html, cookaboo.js, cookaboo.wasm and
# cookaboo.data (the scenes, sprites, sounds and font). Installs Debian's emscripten and takes
# SDL2, SDL2_mixer, SDL2_ttf and FreeType from Debian's own sources, built once into
# build-web/prefix (removed, it is built again). Serve the folder with any static server:
#   python3 -m http.server -d build-web
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-$root/build-web}
# Absolute: the libraries are configured from folders of their own, where a relative cache or
# prefix would name nothing.
mkdir -p "$out"
out=$(cd "$out" && pwd)
prefix=$out/prefix
jobs=$(nproc)

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
apt_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return 0
  echo "build-web: installing ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
apt_install emscripten cmake make dpkg-dev nlohmann-json3-dev fonts-comic-neue python3

# Debian keeps emscripten's JavaScript tools' modules (acorn) where any Node finds them with this.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian's emscripten keeps its cache read-only: the build gets a writable copy of its own.
export EM_CACHE=$out/em-cache EM_FROZEN_CACHE=0
if [[ ! -d $EM_CACHE ]]; then
  mkdir -p "$out"
  cp -r /usr/share/emscripten/cache "$EM_CACHE"
fi

# The libraries' sources, from the same Debian archive as the machine's packages.
libs=(freetype libsdl2 libsdl2-mixer libsdl2-ttf)
if [[ ! -f $prefix/.done || ! -d $prefix/licences ]]; then
  src=$out/sources
  mkdir -p "$src"
  if ! (cd "$src" && apt-get source --download-only "${libs[@]}" >/dev/null 2>&1); then
    list=/etc/apt/sources.list.d/cookaboo-web-src.sources
    # The deb-src entry mirrors the machine's own deb entry: same host, same suite.
    uri=$(grep -h -m1 '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | awk '{print $2}' || true)
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    uri=${uri:-http://deb.debian.org/debian}
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$uri" "$suite" | "${sudo[@]}" tee "$list" >/dev/null
    "${sudo[@]}" apt-get update -qq
    (cd "$src" && apt-get source --download-only "${libs[@]}")
  fi
  # Unpacks each upstream tarball (Debian's patches are for Debian's own builds).
  unpack() {
    local name=$1 dir=$src/$1
    rm -rf "$dir" && mkdir -p "$dir"
    local tarball
    tarball=$(ls "$src"/"$2"_*.orig.tar.* | grep -v '\.asc$' | head -1)
    tar -xf "$tarball" -C "$dir" --strip-components=1
  }
  unpack freetype freetype
  unpack sdl2 libsdl2
  unpack mixer libsdl2-mixer
  unpack ttf libsdl2-ttf
  # FreeType's orig tarball may be one of several (the docs ship beside it).
  [[ -f $src/freetype/CMakeLists.txt ]] || { echo "build-web: no FreeType sources" >&2; exit 1; }

  lib() {
    local name=$1
    shift
    emcmake cmake -S "$src/$name" -B "$out/lib-build/$name" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >/dev/null
    cmake --build "$out/lib-build/$name" -j "$jobs" >/dev/null
    cmake --install "$out/lib-build/$name" >/dev/null
  }
  echo "build-web: building FreeType, SDL2, SDL2_mixer and SDL2_ttf into $prefix"
  lib freetype -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  lib sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  lib mixer -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_OGG=ON -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_SAMPLES=OFF
  lib ttf -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  # The libraries' licences go beside the page that carries them (FreeType's asks for credit).
  mkdir -p "$prefix/licences"
  cp "$src/freetype/docs/FTL.TXT" "$prefix/licences/FREETYPE-LICENSE.txt"
  cp "$src/sdl2/LICENSE.txt" "$prefix/licences/SDL2-LICENSE.txt"
  cp "$src/mixer/LICENSE.txt" "$prefix/licences/SDL2_MIXER-LICENSE.txt"
  cp "$src/ttf/LICENSE.txt" "$prefix/licences/SDL2_TTF-LICENSE.txt"
  # The JSON library is header-only; its headers alone join the prefix (not the rest of /usr/include).
  mkdir -p "$prefix/include" && cp -r /usr/include/nlohmann "$prefix/include/"
  touch "$prefix/.done"
fi

echo "build-web: building the game"
emcmake cmake -S "$root" -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DCOOKABOO_TESTS=OFF -DCOOKABOO_BENCH=OFF \
  -DCOOKABOO_WEB_PREFIX="$prefix" -DCOOKABOO_WEB_OUT="$out" >/dev/null
cmake --build "$out/game" -j "$jobs"
cp "$prefix"/licences/*.txt "$out/"
echo "build-web: $out is ready; serve it with: python3 -m http.server -d $out"
