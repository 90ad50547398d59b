#!/usr/bin/env bash
# Builds the bare SDL2 page (bare.c) the way the game is built, against build-web/prefix, into
# the folder given (for tests/web/measure.mjs).
set -euo pipefail
cd "$(dirname "$0")/../../.."
out=${1:?usage: build.sh OUT_DIR}
export EM_CACHE=$PWD/build-web/em-cache EM_FROZEN_CACHE=0 NODE_PATH=/usr/share/nodejs
mkdir -p "$out"
emcc -O3 tests/web/bare/bare.c -Ibuild-web/prefix/include/SDL2 build-web/prefix/lib/libSDL2.a \
  -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=1 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=cookaboo_sdl_helpers \
  --js-library platform/web/library.js -o "$out/bare.js"
cat > "$out/index.html" <<'HTML'
<!doctype html><html><body style="margin:0"><canvas id="canvas" style="width:100vw;height:100vh;display:block"></canvas>
<script>var Module = {canvas: document.getElementById('canvas')};</script><script async src="bare.js"></script></body></html>
HTML
