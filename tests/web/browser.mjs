// The page served from 127.0.0.1 and opened in Debian's Chromium, headless, through the DevTools
// protocol. Nothing is downloaded: the browser is the system's.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
  '.data': 'application/octet-stream', '.txt': 'text/plain',
};

// A static server of `dir`, as any static host serves it: no special headers. Only files below
// `dir` are served.
export function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let file = path.resolve(root, '.' + decodeURIComponent(url.pathname));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
      res.end(body);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({server, base: `http://127.0.0.1:${server.address().port}/`}));
  });
}

// `soundNeedsTouch` keeps the browser's own rule that a page makes no sound before a touch or a
// click; the other tests lift it, as they play muted or without a start picture.
export async function launch({soundNeedsTouch = false} = {}) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'cookaboo-chromium-'));
  const args = [
    '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
    '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-renderer-backgrounding', '--disable-background-timer-throttling',
    '--disable-backgrounding-occluded-windows',
  ];
  // Headless, the browser would allow sound at once: the rule of a browser on a tablet is named.
  args.push(`--autoplay-policy=${soundNeedsTouch ? 'document-user-activation-required' : 'no-user-gesture-required'}`);
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root has no sandbox
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    userDataDir,
    defaultViewport: null,
  });
  browser.cleanUp = () => fs.rmSync(userDataDir, {recursive: true, force: true});
  return browser;
}

// A page of the given CSS size at one device pixel per CSS pixel, its console kept.
export async function openPage(browser, width = 1440, height = 960, {touch = false} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width, height, deviceScaleFactor: 1, hasTouch: touch, isMobile: false});
  page.log = [];
  page.on('console', (m) => page.log.push(m.text()));
  page.on('pageerror', (e) => page.log.push('page error: ' + e.message));
  return page;
}

export async function dump(page) {
  return JSON.parse(await page.evaluate(() => window.cookabooDump()));
}

// Waits until `test(dump)` holds, polling the page's dump; throws with the last scene otherwise.
export async function waitFor(page, what, test, seconds = 60) {
  const until = Date.now() + seconds * 1000;
  let d = null;
  while (Date.now() < until) {
    d = await dump(page);
    if (test(d)) return d;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}; the game is at frame ${d && d.frame} in ${d && d.scene}`);
}
