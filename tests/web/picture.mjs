// The browser's picture against the desktop's: the same frame of the same run, drawn headless by
// the desktop build (its software painter, librsvg) and shown by the page (WebGL, the browser's
// SVG renderer), compared pixel by pixel. Anti-aliasing and colour rounding differ a little; a
// missing, misplaced or wrongly coloured picture does not pass.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {openPage} from './browser.mjs';

const W = 900, H = 600;
// Mean difference per channel (0-255) and the share of pixels off by more than 48 in a channel.
export const kMeanLimit = 6;
export const kFarLimit = 0.03;

function nativeShot(binary, args, frame) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cookaboo-native-'));
  const png = path.join(dir, 'shot.png');
  execFileSync(binary, ['--headless', '--size', `${W}x${H}`, '--seed', '1', '--mute', '--data-dir', dir,
    '--frames', String(frame), '--screenshot', png, '--at-frame', String(frame), ...args], {stdio: 'pipe'});
  const data = fs.readFileSync(png);
  fs.rmSync(dir, {recursive: true, force: true});
  return data;
}

async function browserShot(browser, base, query, frame) {
  const context = await browser.createBrowserContext();  // fresh storage, as the native data dir
  const page = await openPage(context, W, H);
  try {
    await page.goto(`${base}?fixed=1&mute=1&seed=1&frames=${frame}&at-frame=${frame}&${query}`);
    await page.waitForFunction(() => window.cookabooExitCode !== undefined, {timeout: 120000});
    const code = await page.evaluate(() => window.cookabooExitCode);
    if (code !== 0) throw new Error(`the page's run ended with ${code}: ${page.log.slice(-3).join(' | ')}`);
    await page.evaluate(() => document.getElementById('start').classList.add('hidden'));
    await new Promise((r) => setTimeout(r, 300));
    const shown = await page.screenshot({type: 'png'});
    return {page, context, shown: Buffer.from(shown)};
  } catch (e) {
    await context.close();
    throw e;
  }
}

// Both pictures decoded by the browser and compared there.
async function compare(page, a, b) {
  return page.evaluate(async (a, b) => {
    const load = (src) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = reject;
      img.src = src;
    });
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0);
      return ctx.getImageData(0, 0, c.width, c.height);
    };
    const [ia, ib] = [await load(a), await load(b)];
    if (ia.width !== ib.width || ia.height !== ib.height)
      return {error: `sizes ${ia.width}x${ia.height} and ${ib.width}x${ib.height}`};
    const pa = pixels(ia).data, pb = pixels(ib).data;
    let sum = 0, far = 0;
    for (let i = 0; i < pa.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; k++) {
        const d = Math.abs(pa[i + k] - pb[i + k]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 48) far++;
    }
    const n = pa.length / 4;
    return {mean: sum / (n * 3), far: far / n};
  }, a, b);
}

const dataUrl = (png) => 'data:image/png;base64,' + png.toString('base64');

export async function pictureTests(test, browser, base, native) {
  const cases = [
    {name: 'the title', args: ['--scene', '0'], query: 'scene=0', frame: 90},
    {name: 'the chopping board', args: ['--scene', '5', '--dish', '0'], query: 'scene=5&dish=0', frame: 60},
  ];
  for (const c of cases) {
    await test(`picture: ${c.name} at frame ${c.frame} matches the desktop's`, async () => {
      if (!fs.existsSync(native)) throw new Error(`no desktop build at ${native}`);
      const desktop = nativeShot(native, c.args, c.frame);
      const {page, context, shown} = await browserShot(browser, base, c.query, c.frame);
      try {
        const r = await compare(page, dataUrl(desktop), dataUrl(shown));
        if (process.env.COOKABOO_WEB_SHOTS) {
          fs.writeFileSync(path.join(process.env.COOKABOO_WEB_SHOTS, `${c.frame}-desktop.png`), desktop);
          fs.writeFileSync(path.join(process.env.COOKABOO_WEB_SHOTS, `${c.frame}-browser.png`), shown);
        }
        if (r.error) throw new Error(r.error);
        const figures = `mean difference ${r.mean.toFixed(2)}, ${(r.far * 100).toFixed(2)}% of pixels far off`;
        if (r.mean > kMeanLimit || r.far > kFarLimit)
          throw new Error(`${figures} (limits ${kMeanLimit} and ${kFarLimit * 100}%)`);
        console.log(`     ${c.name}: ${figures}`);
      } finally {
        await context.close();
      }
    });
  }
}
