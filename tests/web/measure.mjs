// Figures of the page in headless Chromium (not a test; nothing here fails on a slow machine):
// `node measure.mjs BUILD_WEB [BARE_DIR]`. BARE_DIR holds a bare SDL2 page built the same way
// (`bash tests/web/bare/build.sh BARE_DIR`).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {serve, launch, openPage} from './browser.mjs';

const site = path.resolve(process.argv[2] || 'build-web');
const bare = process.argv[3] ? path.resolve(process.argv[3]) : null;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Download size: what a visitor fetches, as served and gzip-compressed.
const files = ['index.html', 'cookaboo.js', 'cookaboo.wasm', 'cookaboo.data', 'title.svg', 'play.svg'];
let raw = 0, gz = 0;
for (const f of files) {
  const data = fs.readFileSync(path.join(site, f));
  raw += data.length;
  gz += zlib.gzipSync(data, {level: 9}).length;
  console.log(`${f}: ${(data.length / 1024).toFixed(0)} KiB, gzip ${(zlib.gzipSync(data, {level: 9}).length / 1024).toFixed(0)} KiB`);
}
console.log(`page: ${(raw / 1048576).toFixed(2)} MiB, gzip ${(gz / 1048576).toFixed(2)} MiB`);

const browser = await launch();
// The browser's processes (browser, GPU, renderers, utilities): its descendants.
function browserProcesses() {
  const parent = new Map();
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      parent.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch (e) { /* gone */ }
  }
  const root = String(browser.process().pid), mine = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, pp] of parent) if (mine.has(pp) && !mine.has(pid)) mine.add(pid), (grew = true);
  }
  return [...mine];
}
// CPU seconds (user + system) of all of them.
const cpuOfBrowser = () => browserProcesses().reduce((sum, pid) => {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return sum + (Number(f[11]) + Number(f[12])) / 100;
  } catch (e) {
    return sum;
  }
}, 0);
// Resident memory of all of them, MiB.
const rssOfBrowser = () => browserProcesses().reduce((sum, pid) => {
  try {
    const m = /VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
    return sum + (m ? Number(m[1]) / 1024 : 0);
  } catch (e) {
    return sum;
  }
}, 0);

async function firstFrame(base, query, test) {
  const page = await openPage(browser, 900, 600);
  await page.evaluateOnNewDocument(() => {
    const poll = () => {
      try {
        if (window.cookabooDump && JSON.parse(window.cookabooDump()).frame >= 1 && !window.firstFrameAt)
          window.firstFrameAt = performance.now();
      } catch (e) { /* still loading */ }
      try {
        if (window.firstFrameAt && !window.picturesAt && window.Module && Module.cookabooRaster &&
            !Module.cookabooRaster.busy() && JSON.parse(window.cookabooDump()).frame >= 2)
          window.picturesAt = performance.now();
      } catch (e) { /* still loading */ }
      if (!window.picturesAt) requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
  });
  await page.goto(base + query);
  await page.waitForFunction(() => window.firstFrameAt, {timeout: 60000});
  const at = await page.evaluate(() => window.firstFrameAt);
  let pictures = null;
  if (test) {
    await page.waitForFunction(() => window.picturesAt, {timeout: 60000});
    pictures = await page.evaluate(() => window.picturesAt);
  }
  return {page, at, pictures};
}

const game = await serve(site);
const times = [], complete = [];
for (let i = 0; i < 3; i++) {
  const {page, at, pictures} = await firstFrame(game.base, '?mute=1&autoplay=burger', true);
  times.push(at);
  complete.push(pictures);
  await page.close();
}
console.log(`navigation to the game's first frame: ${times.map((t) => t.toFixed(0)).join(', ')} ms; ` +
            `to the title with all its pictures: ${complete.map((t) => t.toFixed(0)).join(', ')} ms`);
if (bare) {
  const b = await serve(bare);
  const bt = [];
  for (let i = 0; i < 3; i++) {
    const {page, at} = await firstFrame(b.base, '');
    bt.push(at);
    await page.close();
  }
  console.log(`navigation to the bare SDL2 page's first frame: ${bt.map((t) => t.toFixed(0)).join(', ')} ms`);
  b.server.close();
}

// The still title: CPU of all the browser's processes over 10 s, and of the page's main thread.
{
  const page = await openPage(browser, 900, 600);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  await page.goto(game.base + '?mute=1');
  await page.evaluate(() => document.getElementById('start').classList.add('hidden'));
  await sleep(8000);
  const metric = async (name) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const t0 = await metric('TaskDuration'), c0 = cpuOfBrowser(), w0 = Date.now();
  await sleep(10000);
  const t1 = await metric('TaskDuration'), c1 = cpuOfBrowser(), w1 = Date.now();
  const wall = (w1 - w0) / 1000;
  console.log(`still title: page main thread ${((100 * (t1 - t0)) / wall).toFixed(1)}% of a core, ` +
              `all browser processes ${((100 * (c1 - c0)) / wall).toFixed(0)}% of a core`);
  const heap = await metric('JSHeapUsedSize');
  const wasm = await page.evaluate(() => Module.HEAPU8.length);
  console.log(`still title memory: wasm memory ${(wasm / 1048576).toFixed(0)} MiB, JS heap ${(heap / 1048576).toFixed(1)} MiB, ` +
              `all browser processes ${rssOfBrowser().toFixed(0)} MiB resident`);
  await page.close();
}

// Frame times while the built-in player plays the burger: the page's animation frames over 60 s.
{
  const page = await openPage(browser, 900, 600);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  await page.evaluateOnNewDocument(() => {
    window.frameTimes = [];
    let last = 0;
    const tick = (t) => {
      if (last) window.frameTimes.push(t - last);
      last = t;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await page.goto(game.base + '?mute=1&autoplay=burger');
  await sleep(60000);
  const ft = (await page.evaluate(() => window.frameTimes.splice(0))).sort((a, b) => a - b);
  const q = (p) => ft[Math.min(ft.length - 1, Math.floor(p * ft.length))].toFixed(1);
  const scene = await page.evaluate(() => JSON.parse(window.cookabooDump()).scene);
  console.log(`autoplaying the burger (60 s, up to ${scene}): ${ft.length} frames, median ${q(0.5)} ms, ` +
              `95th ${q(0.95)} ms, 99th ${q(0.99)} ms, longest ${ft[ft.length - 1].toFixed(1)} ms`);
  const heap = (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'JSHeapUsedSize').value;
  const wasm = await page.evaluate(() => Module.HEAPU8.length);
  console.log(`memory while playing: wasm memory ${(wasm / 1048576).toFixed(0)} MiB, JS heap ${(heap / 1048576).toFixed(1)} MiB, ` +
              `all browser processes ${rssOfBrowser().toFixed(0)} MiB resident`);
  await page.close();
}

await browser.close();
browser.cleanUp();
game.server.close();
