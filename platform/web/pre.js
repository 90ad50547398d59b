// The page's side of the game: the sprite rasteriser (the browser's own SVG renderer drawing into
// an offscreen canvas), the settings kept in the browser's storage, and the run's end.
/* global Module, FS, HEAPU8, _malloc, _free */

// A sprite is drawn between frames, a few milliseconds of them at a time so that frames keep
// coming while a scene's pictures are made.
Module.cookabooRaster = (function () {
  const queue = [];  // {ticket, path, w, h}, first = next
  const done = [];   // {ticket, ptr}
  const images = new Map();  // file -> Promise of its decoded image
  let canvas = null, ctx = null, running = false;

  function image(path) {
    let p = images.get(path);
    if (!p) {
      p = new Promise((resolve, reject) => {
        let data;
        try {
          data = FS.readFile(path);
        } catch (e) {
          reject(e);
          return;
        }
        const url = URL.createObjectURL(new Blob([data], {type: 'image/svg+xml'}));
        const img = new Image();
        img.onload = () => { URL.revokeObjectURL(url); resolve(img); };
        img.onerror = () => { URL.revokeObjectURL(url); reject(new Error('not a picture')); };
        img.src = url;
      });
      images.set(path, p);
    }
    return p;
  }

  function draw(img, w, h) {
    if (!canvas) {
      canvas = document.createElement('canvas');
      ctx = canvas.getContext('2d', {willReadFrequently: true});
    }
    canvas.width = w;  // also clears it
    canvas.height = h;
    // The whole document stretched to exactly w x h, as the desktop's renderer does.
    ctx.drawImage(img, 0, 0, w, h);
    const px = ctx.getImageData(0, 0, w, h).data;
    const ptr = _malloc(px.length);
    if (ptr) HEAPU8.set(px, ptr);
    return ptr;
  }

  async function run() {
    running = true;
    let slice = performance.now();
    while (queue.length) {
      const item = queue.shift();
      let ptr = 0;
      try {
        ptr = draw(await image(item.path), item.w, item.h);
      } catch (e) {
        ptr = 0;
      }
      done.push({ticket: item.ticket, ptr});
      if (performance.now() - slice > 8) {
        await new Promise((r) => setTimeout(r, 0));
        slice = performance.now();
      }
    }
    running = false;
  }

  return {
    queue(ticket, path, w, h) {
      queue.push({ticket, path, w, h});
      if (!running) run();
    },
    hurry(ticket) {
      const i = queue.findIndex((q) => q.ticket === ticket);
      if (i > 0) queue.unshift(queue.splice(i, 1)[0]);
    },
    take() { return done.shift(); },
    clear() {
      queue.length = 0;
      for (const d of done.splice(0)) if (d.ptr) _free(d.ptr);
    },
    busy() { return queue.length > 0 || running; },
  };
})();

// Settings: the game's settings.json lives in the browser's storage between visits. It is put
// where the game reads it before the game starts; the game's writes are carried back (see
// WebMain). What the storage holds goes through the game's own rules, so a damaged value is
// dropped alone and an unreadable store is replaced by defaults.
Module.cookabooSettingsKey = 'cookaboo.settings.json';
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  let text = null;
  try {
    text = window.localStorage.getItem(Module.cookabooSettingsKey);
  } catch (e) {
    text = null;  // storage refused (private mode): the game runs on its defaults
  }
  if (text !== null) FS.writeFile('/data/settings.json', text);
});
