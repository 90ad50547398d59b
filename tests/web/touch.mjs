// Real touch: touchStart / touchMove / touchEnd sent through the DevTools protocol at the pixels
// where the game draws things, as a finger on a tablet would. Where to touch is read from the
// page's dump (positions in world units); whether it worked, too.
import {launch, openPage, dump, waitFor} from './browser.mjs';

const W = 900, H = 600;
// The page's size now: the start picture's tap asks for full-screen, which resizes the page.
const size = {w: W, h: H};
async function measure(page) {
  [size.w, size.h] = await page.evaluate(() => [innerWidth, innerHeight]);
}

// World units to the page's pixels: a 6.4-unit-high 3:2 view, letterboxed, centred.
function toPixels([x, y]) {
  const ppu = Math.min(size.h, size.w / 1.5) / 6.4;
  return {x: size.w / 2 + x * ppu, y: size.h / 2 - y * ppu};
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const frameTime = 1000 / 60;

class Finger {
  constructor(cdp) {
    this.cdp = cdp;
  }
  async send(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  }
  async tap(p) {
    await this.send('touchStart', [{...p, id: 0}]);
    await sleep(3 * frameTime);
    await this.send('touchEnd', []);
    await sleep(3 * frameTime);
  }
  // Press at `from`, move to `to` over `steps` frames; `during(step)` may add a second finger.
  async drag(from, to, steps = 24, {end = 'touchEnd', during} = {}) {
    await this.send('touchStart', [{...from, id: 0}]);
    await sleep(2 * frameTime);
    for (let i = 1; i <= steps; i++) {
      const at = {x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps, id: 0};
      const extra = during ? during(i) : null;
      await this.send('touchMove', extra ? [at, extra] : [at]);
      await sleep(frameTime);
    }
    await sleep(2 * frameTime);
    await this.send(end, []);
    await sleep(3 * frameTime);
  }
}

const find = (d, path) => d.objects && d.objects.find((o) => o.path === path);
const shown = (d, path) => {
  const o = find(d, path);
  return o && o.shown ? o : null;
};
const controller = (d, type) => d.controllers && d.controllers.find((c) => c.type === type);
const pressable = (d, path) => {
  const o = shown(d, path);
  return o && o.interactable !== false && (!o.color || o.color[3] > 0.5) ? o : null;
};

// The start picture fills the page: a tap at the page's centre starts the game.
async function tapStart(page, finger) {
  await page.waitForFunction(() => !document.getElementById('start').classList.contains('loading'));
  await measure(page);
  await finger.tap({x: size.w / 2, y: size.h / 2});
  const hidden = await page.evaluate(() => document.getElementById('start').classList.contains('hidden'));
  if (!hidden) throw new Error('a tap on the start picture did not start the game');
  await sleep(500);
  await measure(page);
}

async function tapWhenShown(page, finger, paths, what) {
  const d = await waitFor(page, what, (d) => paths.some((p) => pressable(d, p)), 60);
  const o = paths.map((p) => pressable(d, p)).find(Boolean);
  await finger.tap(toPixels(o.position));
  return o.path;
}

// From the page's start to the shelf: the title, the burger chosen, the advert closed.
async function toShelf(page, finger) {
  await page.goto(`${page.base}?mute=1&seed=1`);
  await tapStart(page, finger);
  await toSelection(page, finger);
  await tapWhenShown(page, finger, ['Dishes/Dish0'], 'the burger button');
  await waitFor(page, 'the shelf', (d) => d.scene === '3. Shopping Scene', 60);
  // The selection asks for an advert on the way: a grown-up closes it with its cross.
  const d = await waitFor(page, 'the advert or the shelf\'s hints', (d) => d.ads.fullScreen || hintedItem(d), 60);
  if (d.ads.fullScreen) {
    await finger.tap(toPixels(d.ads.closeButton));
    await waitFor(page, 'the advert to close', (d) => !d.ads.fullScreen, 10);
  }
}

// On the title: the privacy note accepted (a grown-up's tap), any other note put off, and play.
async function toSelection(page, finger) {
  await waitFor(page, 'the title', (d) => d.scene === '1. MainMenu Scene');
  for (;;) {
    const which = await tapWhenShown(page, finger, ['PrivacyPopUp/OK', 'RateUsPopUp/Later', 'PlayButton/Play'],
      'a button on the title');
    if (which === 'PlayButton/Play') break;
    await sleep(200);
  }
  await waitFor(page, 'the selection', (d) => d.scene === '2. Selection Scene');
}

// The hint showing on the shelf, and the item it points at.
function hintedItem(d) {
  const s = controller(d, 'Shopping1').fields;
  for (let i = 0; i < 15; i++) if (shown(d, s.Indicator[i])) return find(d, s.arrayOfItems[i]);
  return null;
}

async function fillCart(page, finger, options = {}) {
  const d = await waitFor(page, 'a hint on the shelf', (d) => hintedItem(d) || controller(d, 'Shopping1').fields.stop === false && shown(d, 'NextButton'), 30);
  const item = hintedItem(d);
  if (!item) return null;
  const cart = find(d, controller(d, 'Shopping1').fields.Cart);
  const before = controller(d, 'Shopping1').fields.itemCount;
  await finger.drag(toPixels(item.position), toPixels([cart.position[0] - 0.2, cart.position[1] + 0.2]), 24, options);
  return {item: item.path, before};
}

// A box's centre, [x0, y0, x1, y1] in world units.
const centre = (b) => [(b[0] + b[2]) / 2, (b[1] + b[3]) / 2];

// One station step of a dish line, by touch, from the station's scene: the page is opened there,
// its start picture tapped, and the step checked from the station's own fields.
const stationSteps = [
  {
    // The cucumber carried onto the board, then the knife taken by its handle and set on the
    // first cut mark, where it chops.
    name: 'the chopping board: the cucumber carried onto the board and cut', scene: 5, dish: 0, type: 'VegetableCutting',
    ready: (f, d) => !f.stop && !f.selectedItem && shown(d, f.vegeObject),
    act: async (finger, f, d, page) => {
      await finger.drag(toPixels(centre(find(d, f.vegeObject).box)), toPixels(centre(find(d, f.board).shape.box)), 30);
      const now = await waitFor(page, 'the cucumber on the board and the knife ready', (d) => {
        const g = controller(d, 'VegetableCutting').fields;
        return g.used && g.active && !g.cut && !g.stop && !g.selectedItem;
      }, 10);
      const g = controller(now, 'VegetableCutting').fields;
      const mark = find(now, g.Indicator4);
      await finger.drag(toPixels(centre(find(now, g.knife).shape.box)), toPixels(mark.box ? centre(mark.box) : [g.a, g.b]), 30);
    },
    done: (f) => f.cut === true || f.tap === true || f.index > 0,
  },
  {
    // A ball of dough carried up into the noodle machine's intake.
    name: 'the noodle machine: a ball of dough fed in', scene: 9, dish: 1, type: 'NoodleMiniGame',
    ready: (f, d) => !f.stop && !f.wait && !f.selectedItem && f.dough.length > 0 && shown(d, f.dough[0]),
    act: async (finger, f, d) =>
      finger.drag(toPixels(centre(find(d, f.dough[0]).box)), toPixels(centre(find(d, f.rod).box)), 30),
    done: (f) => f.wait === true,
  },
  {
    name: 'the oven: its button opens it', scene: 14, dish: 3, type: 'MicrowaveFix',
    ready: (f, d) => !f.stop && !f.selectedItem && pressable(d, f.OvenFixButton),
    act: async (finger, f, d) => finger.tap(toPixels(find(d, f.OvenFixButton).position)),
    done: (f, d) => f.doorOpened === true || f.popupActive === true || !pressable(d, f.OvenFixButton),
  },
  {
    // A finger held on the arrows, sliding from one to another, steers the hook over the nearest
    // fish and then down onto it (only the way down catches); a catch moves the bar.
    name: 'the fishing game: a fish caught or missed', scene: 11, dish: 2, type: 'SushiMiniGame',
    ready: (f, d) => !f.stop && f.instantiatedFish.length > 0,
    act: async (finger, f, d, page) => {
      let down = false;
      for (let i = 0; i < 200; i++) {
        const now = await dump(page);
        const g = controller(now, 'SushiMiniGame').fields;
        if (g.amount !== 0) break;
        const hook = find(now, g.hookCol).position;
        let best = null;
        for (const name of g.instantiatedFish) {
          const fish = find(now, name);
          if (!fish || fish.position[0] < g.minX - 0.5 || fish.position[0] > g.maxX + 0.5) continue;
          const dist = Math.hypot(fish.position[0] - hook[0], fish.position[1] - hook[1]);
          if (!best || dist < best.dist) best = {fish, dist};
        }
        if (!best) {
          await sleep(50);
          continue;
        }
        const dx = best.fish.position[0] - hook[0], dy = best.fish.position[1] - hook[1];
        const arrow = dy > 0.12 ? g.up : Math.abs(dx) > 0.3 ? (dx > 0 ? g.right : g.left) : g.down;
        const at = {...toPixels(centre(find(now, arrow).box)), id: 0};
        await finger.send(down ? 'touchMove' : 'touchStart', [at]);
        down = true;
        await sleep(50);
      }
      if (down) await finger.send('touchEnd', []);
    },
    done: (f) => f.amount !== 0,
  },
  {
    // The spoon is held where the hand shows and carried so that its bowl reaches the sugar.
    name: 'the dough table: a spoonful of sugar', scene: 13, dish: 3, type: 'DoughMaking',
    ready: (f, d) => !f.stop && !f.selectedItem && shown(d, f.waitHint),
    act: async (finger, f, d) => {
      const spoon = find(d, f.spoon), bowl = centre(find(d, f.spoonCollider).shape.box);
      const heap = centre(find(d, f.sugar).shape.box);
      const hold = [heap[0] - (bowl[0] - spoon.position[0]), heap[1] - (bowl[1] - spoon.position[1])];
      await finger.drag(toPixels(find(d, f.waitHint).position), toPixels(hold), 30);
    },
    done: (f) => f.picked === true,
  },
];

async function stationStep(page, finger, s) {
  await page.goto(`${page.base}?mute=1&seed=1&scene=${s.scene}&dish=${s.dish}`);
  await tapStart(page, finger);
  const fields = (d) => (controller(d, s.type) || {fields: {}}).fields;
  const d = await waitFor(page, `${s.type} ready for a touch`, (d) => controller(d, s.type) && s.ready(fields(d), d), 60);
  await s.act(finger, fields(d), d, page);
  await waitFor(page, `${s.type} to take the step`, (d) => s.done(fields(d), d), 10);
}

export async function touchTests(test, browser, base) {
  const page = await openPage(browser, W, H, {touch: true});
  page.base = base;
  const finger = new Finger(await page.createCDPSession());
  let onShelf = false;

  await test('touch: title, selection and the shelf by touch', async () => {
    await toShelf(page, finger);
    onShelf = true;

  });

  await test('touch: a shelf item dragged into the cart, a second finger ignored', async () => {
    if (!onShelf) throw new Error('not on the shelf');
    // A second finger lands in the letterbox-free corner and moves while the first drags.
    const moved = await fillCart(page, finger, {
      during: (i) => (i > 4 && i < 20 ? {x: 40 + i * 3, y: 40, id: 1} : null),
    });
    if (!moved) throw new Error('no hint on the shelf');
    const d = await waitFor(page, `${moved.item} in the cart`,
      (d) => controller(d, 'Shopping1').fields.itemCount > moved.before, 10);
    const pos = find(d, moved.item);
    if (pos && pos.shown && pos.position[0] < 0.5) throw new Error(`${moved.item} stayed on the shelf`);
  });

  await test('touch: a cancelled touch ends the drag like a release', async () => {
    if (!onShelf) throw new Error('not on the shelf');
    // Cancelled half-way: the item goes back, and the next touch still works.
    const d0 = await dump(page);
    const item = hintedItem(d0);
    if (!item) throw new Error('no hint on the shelf');
    const start = toPixels(item.position);
    const before = controller(d0, 'Shopping1').fields.itemCount;
    await finger.drag(start, {x: start.x + 40, y: start.y - 20}, 6, {end: 'touchCancel'});
    const after = await waitFor(page, 'the item back on the shelf', (d) => {
      const o = find(d, item.path);
      return o && Math.abs(o.position[0] - item.position[0]) < 0.05 && Math.abs(o.position[1] - item.position[1]) < 0.05;
    }, 10);
    if (controller(after, 'Shopping1').fields.itemCount !== before) throw new Error('a cancelled drag filled the cart');
    const moved = await fillCart(page, finger);
    await waitFor(page, 'the drag after a cancel', (d) => controller(d, 'Shopping1').fields.itemCount > moved.before, 10);
  });

  await test('touch: the rest of the list, then the next aisle', async () => {
    if (!onShelf) throw new Error('not on the shelf');
    for (let i = 0; i < 20; i++) {
      const d = await dump(page);
      if (shown(d, 'NextButton') && !hintedItem(d)) break;
      if (!(await fillCart(page, finger))) await sleep(300);
    }
    await tapWhenShown(page, finger, ['NextButton'], 'the next button');
    await waitFor(page, 'the next aisle or the till',
      (d) => d.scene === '3.1 Shopping Scene' || d.scene === '4. CashRegister Scene', 60);
  });
  for (const s of stationSteps) await test(`touch: ${s.name}`, () => stationStep(page, finger, s));
  await page.close();

  // The picture is letterboxed into any page, so a touch where a button or a dish is drawn
  // reaches it whether the page is small, large or a tall phone's.
  for (const [w, h] of [[900, 600], [1800, 1200], [600, 1100]]) {
    await test(`touch: tap targets reached in a ${w}x${h} page`, async () => {
      const p = await openPage(browser, w, h, {touch: true});
      try {
        const f = new Finger(await p.createCDPSession());
        await p.goto(`${base}?mute=1&seed=1`);
        await tapStart(p, f);
        await toSelection(p, f);
        await tapWhenShown(p, f, ['Dishes/Dish0'], 'the burger button');
        await waitFor(p, 'the shelf', (d) => d.scene === '3. Shopping Scene', 60);
      } finally {
        await p.close();
      }
    });
  }
}

// What the page's sound is doing: the browser's audio state, and the loudest sample the game's
// output gives a listener over a few frames (0 while no sound flows).
async function listen(cdp) {
  return quietly(cdp, async () => {
    const sdl = Module.SDL2;
    if (!sdl || !sdl.audioContext || !sdl.audio || !sdl.audio.scriptProcessorNode) return {state: 'none', peak: 0};
    if (!window.cookabooEar) {
      window.cookabooEar = sdl.audioContext.createAnalyser();
      sdl.audio.scriptProcessorNode.connect(window.cookabooEar);
    }
    const samples = new Float32Array(window.cookabooEar.fftSize);
    let peak = 0;
    for (let i = 0; i < 10; i++) {
      await new Promise((r) => setTimeout(r, 50));
      window.cookabooEar.getFloatTimeDomainData(samples);
      for (const v of samples) peak = Math.max(peak, Math.abs(v));
    }
    return {state: sdl.audioContext.state, peak};
  });
}

// Runs `fn` in the page as the page's own script would, not as a user's gesture (the client's
// evaluate counts as one, and would itself let the sound start).
async function quietly(cdp, fn) {
  const r = await cdp.send('Runtime.evaluate', {
    expression: `(${fn.toString()})()`, awaitPromise: true, returnByValue: true, userGesture: false,
  });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.text);
  return r.result.value;
}

// Audio starts with the first touch, under the browser's own rule (no sound before a gesture):
// before the start picture is touched the game wants its music but none is heard; after the tap
// the music plays.
export async function soundTest(test, base) {
  await test('touch: the music starts with the first touch', async () => {
    const browser = await launch({soundNeedsTouch: true});
    try {
      const page = await openPage(browser, W, H, {touch: true});
      const cdp = await page.createCDPSession();
      const finger = new Finger(cdp);
      await page.goto(`${base}?seed=1`);
      const music = (d) => {
        const o = find(d, 'BGMusic');
        return o && o.audio && o.audio.playing && o.audio.clip === 'music_menu';
      };
      let asked = false;
      for (let i = 0; i < 300 && !asked; i++) {
        const d = JSON.parse(await quietly(cdp, () => window.cookabooDump && window.cookabooDump()) || '{}');
        asked = d.frame >= 30 && music(d);
        if (!asked) await sleep(100);
      }
      if (!asked) throw new Error('the title never asked for its music');
      const before = await listen(cdp);
      if (before.state !== 'suspended' || before.peak > 0)
        throw new Error(`sound before any touch: ${JSON.stringify(before)}`);
      await tapStart(page, finger);
      let after = null;
      for (let i = 0; i < 10; i++) {
        after = await listen(cdp);
        if (after.state === 'running' && after.peak > 0.001) break;
      }
      if (after.state !== 'running' || !(after.peak > 0.001))
        throw new Error(`no music after the first touch: ${JSON.stringify(after)}`);
      if (!music(await dump(page))) throw new Error('the title\'s music stopped');
    } finally {
      await browser.close();
      browser.cleanUp();
    }
  });
}
