#!/usr/bin/env bash
# The browser build's tests: the page of build-web/ served on 127.0.0.1 and played in Debian's
# Chromium, headless, driven through the DevTools protocol (puppeteer-core from npm, pinned by its
# lockfile; it uses the system's browser and downloads none). The picture test compares with the
# desktop build's headless screenshots, so build/cookaboo is built first.
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build-web}
native=${2:-build/cookaboo}

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
need=()
command -v chromium >/dev/null || need+=(chromium)
command -v npm >/dev/null || need+=(npm)
command -v node >/dev/null || need+=(nodejs)
if ((${#need[@]})); then
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node tests/web/run.mjs "$site" "$native"
