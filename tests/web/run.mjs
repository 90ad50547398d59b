// The browser build's tests, in Debian's Chromium: `node run.mjs [BUILD_WEB [NATIVE_BINARY]]`.
// Each test prints one line; the exit code is the number that failed.
import {serve, launch, openPage, dump, waitFor} from './browser.mjs';
import {touchTests, soundTest} from './touch.mjs';
import {pictureTests} from './picture.mjs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '../../build-web'));
const native = path.resolve(process.argv[3] || path.join(here, '../../build/cookaboo'));
const only = process.env.COOKABOO_WEB_TESTS ? process.env.COOKABOO_WEB_TESTS.split(',') : null;

const {server, base} = await serve(site);
const browser = await launch();
let failed = 0;

async function test(name, body) {
  if (only && !only.some((o) => name.includes(o))) return;
  const started = Date.now();
  try {
    await body();
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}

const kDecoration = '15. DecorationScene';

// The built-in player plays each dish to the table, all four at once, each in a browser of its
// own: a page behind another tab would be hidden, and a hidden page is not played.
const browsers = [];
async function autoplay(dish) {
  const own = await launch();
  browsers.push(own);
  const page = await openPage(own, 720, 480);
  try {
    await page.goto(`${base}?autoplay=${dish}&mute=1&seed=1`);
    const d = await waitFor(page, `${dish} to reach decoration`, (d) => d.scene === kDecoration, 600);
    const code = await page.evaluate(() => new Promise((resolve) => {
      const poll = () => (window.cookabooExitCode !== undefined ? resolve(window.cookabooExitCode) : setTimeout(poll, 100));
      poll();
    }));
    if (code !== 0) throw new Error(`the run ended with code ${code}: ${page.log.slice(-5).join(' | ')}`);
    return {page, frame: d.frame};
  } catch (e) {
    await page.close();
    throw e;
  }
}

const dishes = ['burger', 'noodles', 'sushi', 'croissant'];
const played = {};
await Promise.all(dishes.map((dish) => test(`autoplay ${dish} reaches decoration`, async () => {
  played[dish] = await autoplay(dish);
})));

// Sushi is behind a video: the player watched it, so sushi is unlocked, and a reload (the tab's
// storage only) still knows.
await test('an unlock survives a reload', async () => {
  const run = played.sushi;
  if (!run) throw new Error('the sushi run did not finish');
  await run.page.goto(`${base}?mute=1&frames=30`);
  const d = await waitFor(run.page, 'the title after the reload', (d) => d.frame >= 30, 60);
  if (!d.settings || d.settings.Video1 !== 1)
    throw new Error(`after the reload the settings are ${JSON.stringify(d.settings)}`);
  // A store that cannot be read gives the defaults, and the game writes a good one again.
  await run.page.evaluate(() => localStorage.setItem('cookaboo.settings.json', '{not json'));
  await run.page.reload();
  const fresh = await waitFor(run.page, 'the title on a damaged store', (d) => d.frame >= 30, 60);
  if (fresh.settings && fresh.settings.Video1) throw new Error('a damaged store still unlocked sushi');
});
for (const b of browsers) {
  await b.close();
  b.cleanUp();
}

await touchTests(test, browser, base);
await soundTest(test, base);
await pictureTests(test, browser, base, native);

await browser.close();
browser.cleanUp();
server.close();
console.log(failed ? `${failed} browser test(s) failed` : 'every browser test passed');
process.exit(failed);
