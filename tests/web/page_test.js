// The game's web page in headless Chromium, checked against zymborks-sim's pictures:
// the title, the pause, a pause and a code prompt opened inside an explosion's wait,
// the best score kept in the browser's storage across a reload, by two tabs at once,
// and when the storage fails, is missing or holds a damaged score; beside it, each in a
// window of its own, the fit on a phone and a desktop, touch controls, a gamepad, the
// settings from the page's address, a browser whose workers cannot draw, a hidden page's
// hold, the installable app and its offline copy. The game runs in the page's worker:
// what it draws, renders and keeps is read there.
//
// node page_test.js PAGE_DIR ZYMBORKS_SIM   (puppeteer-core found through NODE_PATH)
// Exits 77, with the reason, when no browser is installed.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const vm = require('node:vm');
const zlib = require('node:zlib');

const kSkip = 77;
const kWidth = 640, kHeight = 480;
const [pageDir, simPath] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

// Places on the 640 x 480 picture: [x0, y0, x1, y1), x1 and y1 excluded.
const kTitleLettering = [0, 0, 640, 100];
const kPanel = [370, 128, 640, 480];
const kPromptText = [370, 110, 512, 128];  // the bar sweeping on its right moves
const kPlayfield = [10, 128, 366, 462];
const kScoreFigures = [432, 416, 520, 432];  // the score's text cells
const kRow8 = (firstColumn, lastColumn) => [(firstColumn - 1) * 8, 112, lastColumn * 8, 128];
const kPauseLine = kRow8(49, 78);
const kCodeQuestion = kRow8(49, 54);  // "code? "
const kPromptBox = [375, 110, 631, 128];

// --- zymborks-sim's pictures ---------------------------------------------------------

// The RGB pixels of a PNG as zymborks-sim writes it (8-bit RGB rows behind filter 0).
function readPng(file) {
  const data = fs.readFileSync(file);
  let offset = 8, width = 0, height = 0;
  const chunks = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2) throw new Error(`${file}: not an 8-bit RGB PNG`);
    }
    if (type === 'IDAT') chunks.push(body);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const row = y * (width * 3 + 1);
    if (raw[row] !== 0) throw new Error(`${file}: row ${y} uses a PNG filter this reader does not know`);
    raw.copy(rgb, y * width * 3, row + 1, row + 1 + width * 3);
  }
  return { width, height, rgb };
}

// Runs zymborks-sim on `script` beside a high-score file holding `best`, and returns
// the pictures it wrote, by name.
function simulate(best, script) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zymborks-page-'));
  try {
    fs.writeFileSync(path.join(folder, 'ZYMBORHI.DAT'), `${best}\r\n`);
    fs.writeFileSync(path.join(folder, 'run.sim'), script);
    execFileSync(simPath, ['run.sim'], { cwd: folder, stdio: 'inherit' });
    const shots = {};
    for (const name of fs.readdirSync(folder).filter((n) => n.endsWith('.png')))
      shots[name] = readPng(path.join(folder, name));
    return shots;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The first pixel of `place` where the canvas (RGBA) and the simulator's shot (RGB)
// differ, or null.
function firstDifference(canvas, shot, place) {
  const [x0, y0, x1, y1] = place;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const c = (y * kWidth + x) * 4, s = (y * kWidth + x) * 3;
      if (canvas[c] !== shot.rgb[s] || canvas[c + 1] !== shot.rgb[s + 1] || canvas[c + 2] !== shot.rgb[s + 2])
        return { x, y, canvas: [...canvas.subarray(c, c + 3)], sim: [...shot.rgb.subarray(s, s + 3)] };
    }
  }
  return null;
}

function samePixels(a, b, place) {
  const [x0, y0, x1, y1] = place;
  for (let y = y0; y < y1; ++y) {
    const from = (y * kWidth + x0) * 4, to = (y * kWidth + x1) * 4;
    if (Buffer.compare(a.subarray(from, to), b.subarray(from, to)) !== 0) return false;
  }
  return true;
}

// --- the page -------------------------------------------------------------------------

// The servers started, each stopped at the end with the folder it served, if it was made for it.
const servers = [];

// make serve-web's own server, on a free port; gives its origin.
function serve(folder, made = false) {
  const server = spawn('python3', [path.join(__dirname, '../../app/page/serve.py'), folder, '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  servers.push(() => {
    server.kill();
    if (made) fs.rmSync(folder, { recursive: true, force: true });
  });
  return new Promise((resolve, reject) => {
    server.stdout.once('data', (line) => resolve(String(line).match(/http:\/\/[0-9.:]+/)[0]));
    server.once('exit', (status) => reject(new Error(`serve.py ended with status ${status}`)));
  });
}

// A copy of the page whose game worker runs `init` before its scripts, at an origin of
// its own. The fault is written into the copy's zymborks.js: request interception did
// not always hold a worker's own requests, and the page then never started.
async function faultyOrigin(init) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zymborks-page-'));
  fs.cpSync(pageDir, folder, { recursive: true });
  fs.rmSync(path.join(folder, 'zymborks.js.gz'));
  fs.writeFileSync(path.join(folder, 'zymborks.js'), `(${init})();\n${fs.readFileSync(path.join(pageDir, 'zymborks.js'), 'utf8')}`);
  return serve(folder, true);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The game's worker: where it draws, waits and keeps the best score's file.
async function gameOf(page) {
  const until = Date.now() + 10000;
  for (;;) {
    // The newest: a page reloaded may still list the worker it had before.
    const game = page.workers().filter((worker) => worker.url().endsWith('/zymborks.js')).pop();
    if (game) return game;
    if (Date.now() > until) throw new Error('the page started no game worker');
    await sleep(50);
  }
}

const inGame = async (page, task, ...args) => (await gameOf(page)).evaluate(task, ...args);

// Polls `task` in the game's worker until it gives a true value; fails after `timeout` ms.
async function waitInGame(page, task, timeout, ...args) {
  const until = Date.now() + timeout;
  for (;;) {
    const value = await inGame(page, task, ...args);
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting in the game for ${task}`);
    await sleep(100);
  }
}

// The canvas's RGBA pixels, read where the game draws them (its worker, when the page
// handed it the canvas), or those the worker keeps under self[name]. They cross as
// base64, which costs the game's pace next to nothing.
async function canvasPixels(page, name = null) {
  const read = (name) => {
    const canvas = self.zymborks.picture || document.getElementById('screen').getContext('2d');
    const data = name ? self[name] : canvas.getImageData(0, 0, 640, 480).data;
    let bytes = '';
    for (let i = 0; i < data.length; i += 0x8000) bytes += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(bytes);
  };
  const offscreen = name !== null || await page.evaluate(() => window.zymborks.offscreen);
  const text = await (offscreen ? inGame(page, read, name) : page.evaluate(read, name));
  return new Uint8Array(Buffer.from(text, 'base64'));
}

// Polls the canvas until `ready(pixels)` holds; fails after `seconds`.
async function waitForCanvas(page, what, seconds, ready) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const pixels = await canvasPixels(page);
    if (ready(pixels)) return pixels;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// Waits for the page's game to start, once its storage has answered (polled by a timer:
// a tab in the background draws no frames).
const started = (page) => page.waitForFunction(() => window.zymborks !== undefined && window.zymborks.running,
                                               { polling: 100 });

async function open(page, origin, query) {
  await page.goto(`${origin}/index.html${query}`);
  await started(page);
}

async function savedBest(page) {
  return inGame(page, () => {
    const file = '/save/ZYMBORHI.DAT';
    return Module.FS.analyzePath(file).exists ? Module.FS.readFile(file, { encoding: 'utf8' }) : null;
  });
}

// Counts the bursts the game renders for the page's audio that hold a sound
// (self.loudBursts, in the game's worker), keeps their loudest sample (self.loudest),
// and says whether the browser runs the page's audio. Headless Chromium asked a
// ScriptProcessorNode made while the page compiled its WebAssembly for one burst and
// never again, its context still "running" (the page now makes it later); self.bursts
// counts every burst asked for, so that a check can still tell such a stall from notes
// that did not reach the audio (audioStalled).
async function listenToSound(page) {
  await inGame(page, () => {
    const render = Module._zym_render_sound;
    self.bursts = 0;
    self.loudBursts = 0;
    self.loudest = 0;
    self.listeningSince = performance.now();
    Module._zym_render_sound = function(count) {
      const samples = render(count);
      const burst = samples ? HEAP16.subarray(samples >> 1, (samples >> 1) + count) : [];
      ++self.bursts;
      if (burst.some((s) => s !== 0)) ++self.loudBursts;
      for (const s of burst) self.loudest = Math.max(self.loudest, Math.abs(s));
      return samples;
    };
  });
  return page.evaluate(() => window.zymborks.soundRunning() === 1);
}

// True, saying so, when the browser has asked for less than a tenth of the bursts that
// the time since listening holds (at the page's rate and burst): its audio stopped, not
// the page's.
async function audioStalled(page) {
  const [bursts, seconds, perSecond] = await inGame(page, () => [
    self.bursts, (performance.now() - self.listeningSince) / 1000, zymConstants.sampleRate / zymConstants.burst]);
  const stalled = bursts < seconds * perSecond / 10;
  if (stalled) console.log(`# the browser asked for ${bursts} bursts of audio in ${seconds.toFixed(1)} s: the sound is not checked`);
  return stalled;
}

// Starts a game from the title screen: F2 once the start prompt is lettered, until the
// prompt box shows the bonus line that play begins with (`shots`: the simulator's). A
// press taken while the start sequence runs starts it over, so F2 goes again only while
// the prompt still stands a while after a press: one before the trap is bound, or taken
// as the pause's resume, is lost.
const kPressLost = 3000;  // ms

async function startGame(page, shots, pressStart = () => page.keyboard.press('F2')) {
  const until = Date.now() + 30000;
  let pressed = -Infinity;
  for (;;) {
    const pixels = await canvasPixels(page);
    if (firstDifference(pixels, shots['bonus_line.png'], kPromptBox) === null) return;
    if (Date.now() > until) throw new Error('F2 did not start a game');
    if (Date.now() - pressed > kPressLost && firstDifference(pixels, shots['title.png'], kPromptText) === null) {
      await pressStart();
      pressed = Date.now();
    }
    await sleep(100);
  }
}

// Starts a game and fires a few shots from between the first two bunkers into the
// formation above; then the formation lands, which takes some 14 s at ?rate=32.
async function scoreAGame(page, shots) {
  await startGame(page, shots);
  for (let i = 0; i < 10; ++i) await page.keyboard.press('ArrowRight');
  for (let i = 0; i < 10; ++i) {
    await page.keyboard.press('ArrowUp');
    await sleep(100);
  }
}

// Waits for the title's F2 prompt and checks the title shows `best` as the best score.
async function expectTitle(page, best, seconds) {
  const title = simulate(best, '8000 shot title.png\n')['title.png'];
  const pixels = await waitForCanvas(page, 'the F2 prompt', seconds,
                                     (p) => firstDifference(p, title, kPromptText) === null);
  for (const place of [kTitleLettering, kPanel])
    assert.equal(firstDifference(pixels, title, place), null, `differs in ${place}`);
}

const kGaps = [104, 188, 272];  // between the bunkers

function columnsOf(pixels, place, colours) {
  const [x0, y0, x1, y1] = place;
  const xs = [];
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const i = (y * kWidth + x) * 4;
      if (colours.some((c) => pixels[i] === c[0] && pixels[i + 1] === c[1] && pixels[i + 2] === c[2])) xs.push(x);
    }
  }
  return xs.length ? [Math.min(...xs), Math.max(...xs)] : null;
}

// Moves the cannon into a gap between the bunkers that the formation stands above.
async function aim(page) {
  const aliens = [[170, 0, 0], [0, 170, 0], [170, 170, 170]], cannon = [[85, 255, 85]];
  const until = Date.now() + 15000;
  while (Date.now() < until) {
    const pixels = await canvasPixels(page);
    const formation = columnsOf(pixels, [10, 128, 366, 400], aliens);
    const at = columnsOf(pixels, [10, 436, 366, 452], cannon);
    const gap = formation && kGaps.find((x) => x > formation[0] + 10 && x < formation[1] - 10);
    if (gap !== undefined && at) {
      const offset = gap - Math.floor((at[0] + at[1]) / 2);
      if (Math.abs(offset) <= 3) return;
      for (let i = 0; i < Math.round(Math.abs(offset) / 6); ++i)
        await page.keyboard.press(offset < 0 ? 'ArrowLeft' : 'ArrowRight');
    }
    await sleep(100);
  }
}

// Arms the game's worker to press `key` at the very picture in which the shot has gone:
// the explosion has just been drawn and its wait begins. Keeps that picture for the
// checks. An explosion that stands between two of the browser's frames is never put: the
// first picture without the shot then has the score counted, and the next shot is taken.
async function pressWhenTheShotHits(page, key) {
  await inGame(page, (key, figures) => {
    const game = self.zymborks, event = zymConstants.event;
    const picture = game.picture;
    const show = game.showRows;
    let seen = false;  // the row where the shot was last seen
    let score = '';    // the score's figures then
    self.hit = null;
    game.showRows = function(pixels, first, end, ...columns) {
      show(pixels, first, end, ...columns);
      if (self.hit) return;
      // The shot is the only thing of colour 12 in the playfield below the mystery ship.
      const field = picture.getImageData(10, 128, 356, 334).data;
      const shown = picture.getImageData(figures[0], figures[1], figures[2] - figures[0], figures[3] - figures[1])
                        .data.join();
      let shot = -1;
      for (let i = 0; i < field.length && shot < 0; i += 4)
        if (field[i] === 0xFF && field[i + 1] === 0x55 && field[i + 2] === 0x55) shot = 128 + (i >> 2) / 356 | 0;
      if (shot >= 0) {
        seen = shot;
        score = shown;
      } else if (seen !== false && (seen < 140 || seen > 380 || shown !== score)) {
        seen = false;  // gone at the top or into a bunker, or its explosion was never put
      } else if (seen !== false) {
        self.hit = picture.getImageData(0, 0, 640, 480).data;
        // The key goes down, from a source of its own.
        game.on.event({ packed: event.keyDown << event.kindShift | 200 << event.sourceShift |
                                zymConstants.key[key] << event.codeShift });
        game.showRows = show;
      }
    };
  }, key, kScoreFigures);
  // Up again while no shot flies (it may have missed, or a bomb cost the cannon).
  const until = Date.now() + 30000;
  while (!(await inGame(page, () => self.hit !== null))) {
    if (Date.now() > until) throw new Error('no shot hit anything');
    await aim(page);
    await page.keyboard.press('ArrowUp');
    await sleep(400);
  }
  return canvasPixels(page, 'hit');
}

// --- the best score in the browser's storage ------------------------------------------

// The text kept under `key` in IndexedDB `database` (made when new), after writing `text`
// there when it is given; null when nothing is kept. IDBFS, which the page used before,
// kept { timestamp, mode, contents } in its store FILE_DATA.
async function stored(page, database, key, text = null, idbfs = false) {
  return page.evaluate((database, key, text, idbfs) => new Promise((resolve, reject) => {
    const store = idbfs ? 'FILE_DATA' : 'files';
    const request = indexedDB.open(database);
    request.onupgradeneeded = () => request.result.createObjectStore(store);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const files = db.transaction(store, text === null ? 'readonly' : 'readwrite').objectStore(store);
      const bytes = text === null ? null : new TextEncoder().encode(text);
      if (bytes) files.put(idbfs ? { timestamp: new Date(), mode: 0o100644, contents: bytes } : bytes, key);
      const get = files.get(key);
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        db.close();
        resolve(get.result === undefined ? null : new TextDecoder().decode(idbfs ? get.result.contents : get.result));
      };
    };
  }), database, key, text, idbfs);
}

const storedBest = (page, text = null) => stored(page, 'zymborks', 'ZYMBORHI.DAT', text);
const oldBest = (page, text = null) => stored(page, '/save', '/save/ZYMBORHI.DAT', text, true);
const messageOf = (page) => page.$eval('#message', (line) => line.textContent);

// Each case in a browser context of its own, so with a storage of its own: `count` tabs.
async function tabs(browser, errors, count) {
  const context = await browser.createBrowserContext();
  const pages = [];
  for (let i = 0; i < count; ++i) {
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    pages.push(page);
  }
  return pages;
}

async function checkStorage(browser, origin, reference, check, errors) {
  await check('of two tabs the one that ends later keeps the other\'s higher score and shows it at its next title', async () => {
    const [later, first] = await tabs(browser, errors, 2);
    await open(later, origin, '?rate=32');  // its title has read 0
    await open(first, origin, '?rate=32');
    await scoreAGame(first, reference);
    await waitInGame(first, () => self.zymborks.saves > 0, 45000);
    const best = await savedBest(first);
    assert.match(best, /^[1-9][0-9]*\r\n$/);
    // Told by the other tab, it holds that score before its own game has ended (polled by
    // a timer: a tab in the background may draw no frames).
    await waitInGame(later, (best) => Module.FS.readFile('/save/ZYMBORHI.DAT', { encoding: 'utf8' }) === best, 5000, best);
    await later.bringToFront();
    await startGame(later, reference);  // and lose with 0, saved as the best score it read
    await expectTitle(later, best.trim(), 45);
    assert.equal(await savedBest(later), best);
    assert.equal(await storedBest(later), best);
    // The page keeps to its own database: nothing else of its origin is touched.
    assert.deepEqual((await later.evaluate(() => indexedDB.databases())).map((d) => d.name), ['zymborks']);
    await later.browserContext().close();
  });

  // A write that fails, and one that waits behind another tab's transaction that never ends.
  const abortWrites = () => {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function(...args) {
      const tx = transaction.apply(this, args);
      if (tx.mode === 'readwrite') queueMicrotask(() => tx.abort());
      return tx;
    };
  };
  const holdTheStore = (page) => page.evaluate(() => {
    const request = indexedDB.open('zymborks');
    request.onsuccess = () => {
      const files = request.result.transaction('files', 'readwrite').objectStore('files');
      const spin = () => { files.get('ZYMBORHI.DAT').onsuccess = spin; };
      spin();
    };
  });
  for (const [what, init, hold, why] of [['aborts', abortWrites, null, 'aborted'],
                                         ['never gets its turn', null, holdTheStore, 'no answer within 3 s']]) {
    await check(`a write transaction that ${what}: the game goes on past GAME OVER with the best score for the session, and the page says so`, async () => {
      const [page] = await tabs(browser, errors, 1);
      await open(page, init ? await faultyOrigin(init) : origin, '?rate=32');
      if (hold) await hold(page);
      await scoreAGame(page, reference);
      await waitInGame(page, () => Module.FS.readFile('/save/ZYMBORHI.DAT', { encoding: 'utf8' }) !== '0\r\n', 45000);
      const best = await savedBest(page);
      await expectTitle(page, best.trim(), 15);
      assert.equal(await messageOf(page), `The best score could not be kept in this browser's storage (${why}).`);
      if (!hold) assert.equal(await storedBest(page), null);
      await page.browserContext().close();
    });
  }

  for (const [what, init, why] of [['without IndexedDB', () => Object.defineProperty(self, 'indexedDB', { value: undefined }), 'it has no IndexedDB'],
                                   ['with an IndexedDB that never answers', () => { IDBFactory.prototype.open = () => ({}); }, 'no answer within 3 s']]) {
    await check(`${what} the game plays, and the page says the best score is kept for the session`, async () => {
      const [page] = await tabs(browser, errors, 1);
      await open(page, await faultyOrigin(init), '?rate=32');
      await expectTitle(page, '0', 20);
      assert.equal(await messageOf(page), `The best score cannot be kept in this browser (${why}): it is kept while this page is open.`);
      await page.browserContext().close();
    });
  }

  // A tab whose storage `keep(page)` has set, once the page has made its database.
  const reopenedAfter = async (keep) => {
    const [page] = await tabs(browser, errors, 1);
    await open(page, origin, '?rate=32');
    await keep(page);
    await open(page, origin, '?rate=32');
    return page;
  };

  await check('a best score kept by IDBFS before is read, and its database is left as it was', async () => {
    const page = await reopenedAfter((page) => oldBest(page, '4321\r\n'));
    await expectTitle(page, '4321', 20);
    assert.equal(await oldBest(page), '4321\r\n');
    assert.equal(await storedBest(page), null);
    await page.browserContext().close();
  });

  await check('a damaged stored score: the page offers to reset it, asks, and keeps it when told no', async () => {
    const page = await reopenedAfter((page) => storedBest(page, 'abc\r\n'));
    await page.waitForSelector('#damaged button', { timeout: 10000 });
    assert.match(await page.$eval('#damaged', (offer) => offer.textContent), /damaged \(Bad file format: .*\)/);
    const answers = [false, true];
    page.on('dialog', (dialog) => (answers.shift() ? dialog.accept() : dialog.dismiss()));
    await page.click('#damaged button');
    assert.equal(await storedBest(page), 'abc\r\n');
    await Promise.all([page.waitForNavigation(), page.click('#damaged button')]);
    await started(page);
    await expectTitle(page, '0', 20);
    assert.equal(await storedBest(page), '0\r\n');
    assert.deepEqual(answers, []);
    await page.browserContext().close();
  });
}

// --- the messages between the page and the game's worker ------------------------------

// The table both sides post and take their messages through, on its own.
async function checkMessageTable(check) {
  await check('a message or a field the table does not name is an error where it is posted, one not handled where it comes', async () => {
    const table = fs.readFileSync(path.join(pageDir, 'message_table.js'), 'utf8');
    const { zymMessages } = vm.runInNewContext(`${table}; ({ zymMessages })`);
    const posted = [];
    const post = zymMessages.poster('game', { postMessage: (message, transfer) => posted.push([message, transfer]) });
    post('start', { rate: 1, query: '' });
    post('start', { rate: 1, query: '', canvas: 'the canvas' }, ['the canvas']);
    assert.equal(JSON.stringify(posted), JSON.stringify([[{ start: { rate: 1, query: '' } }, []],
      [{ start: { rate: 1, query: '', canvas: 'the canvas' } }, ['the canvas']]]));
    const said = [];
    const take = zymMessages.taker('page', { say: (message) => said.push(message.text) });
    take({ data: { say: { text: 'hello' } } });
    assert.deepEqual(said, ['hello']);
    for (const [wrong, error] of [
      [() => post('rendr', { run: 1 }), /no message "rendr" goes to the game/],
      [() => post('burst', { run: 1, samples: null }), /no message "burst" goes to the game/],
      [() => post('render', { run: 1, rnu: 1 }), /the message "render" has no field "rnu"/],
      [() => post('render', {}), /the message "render" needs "run"/],
      [() => take({ data: { sya: { text: 'hello' } } }), /no message "sya" comes to the page/],
      [() => take({ data: { ended: { status: 0 } } }), /the page does not handle "ended"/],
    ]) assert.throws(wrong, error);
    assert.equal(posted.length, 2, 'a wrong message was posted');
  });
}

// --- every screen, touch, gamepads, the app -------------------------------------------

// A page in a window of its own, with its own storage and service worker.
async function newWindow(browser, errors) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
  return page;
}

async function boxOf(page, selector) {
  return page.$eval(selector, (element) => {
    const box = element.getBoundingClientRect();
    return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width, height: box.height };
  });
}

// The whole picture lies inside the view, in its shape, with its longer room side at
// least `share` filled; each control named is shown and off the picture.
async function assertFits(page, controls, share) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const view = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  const picture = await boxOf(page, '#screen');
  const where = `${view.width} x ${view.height}: the picture at ${JSON.stringify(picture)}`;
  assert.ok(picture.left >= 0 && picture.top >= 0 && picture.right <= view.width && picture.bottom <= view.height,
            `${where} is cut`);
  assert.ok(Math.abs(picture.width * 3 - picture.height * 4) < 2, `${where} is out of shape`);
  const room = await boxOf(page, '#room');
  assert.ok(picture.width >= share * room.width || picture.height >= share * room.height, `${where} is small`);
  for (const key of controls) {
    const control = await boxOf(page, `[data-key=${key}]`);
    assert.ok(control.width > 0 && control.height > 0, `${where}: no ${key} control`);
    assert.ok(control.right <= picture.left || control.left >= picture.right || control.bottom <= picture.top ||
              control.top >= picture.bottom, `${where}: the ${key} control covers it`);
  }
  return picture;
}

const kRed = [255, 85, 85], kCannonGreen = [85, 255, 85];
const kCannonRow = [10, 436, 366, 452];
const kShotField = [10, 140, 366, 434];

async function cannonAt(page) {
  await sleep(300);  // the last move drawn
  // A bomb may have hit it: the next one stands there soon.
  const pixels = await waitForCanvas(page, 'the cannon', 10, (p) => columnsOf(p, kCannonRow, [kCannonGreen]) !== null);
  const at = columnsOf(pixels, kCannonRow, [kCannonGreen]);
  return (at[0] + at[1]) / 2;
}

// Sets self.shotSeen in the game's worker once a picture shows a shot in the playfield's
// `rows`.
async function watchForShot(page, rows = [kShotField[1], kShotField[3]]) {
  await waitInGame(page, (field) => {
    const [x0, y0, x1, y1] = field;
    const picture = self.zymborks.picture.getImageData(x0, y0, x1 - x0, y1 - y0).data;
    for (let i = 0; i < picture.length; i += 4) if (picture[i] === 255 && picture[i + 1] === 85 && picture[i + 2] === 85) return false;
    return true;
  }, 20000, kShotField);  // one shot at a time: the last one gone
  await inGame(page, (rows) => {
    const game = self.zymborks, show = game.showRows;
    self.shotSeen = false;
    game.showRows = function(pixels, first, end, ...columns) {
      show(pixels, first, end, ...columns);
      for (let y = Math.max(first, rows[0]); y < Math.min(end, rows[1]) && !self.shotSeen; ++y)
        for (let i = pixels + (y * 640 + 10) * 4; i < pixels + (y * 640 + 366) * 4; i += 4)
          if (HEAPU8[i] === 255 && HEAPU8[i + 1] === 85 && HEAPU8[i + 2] === 85) self.shotSeen = true;
      if (self.shotSeen) game.showRows = show;
    };
  }, rows);
}

// Plays by `input` ({ press(key), hold(key, ms) }, keys named as the controls' data-key):
// Start begins a game, a held Right moves the cannon by the game's own repeat, Up fires,
// Pause shows the pause line and Start goes on.
async function playBy(page, input, reference) {
  const bonusLine = reference['bonus_line.png'];
  await startGame(page, reference, () => input.press('F2'));
  const from = await cannonAt(page);
  await input.hold('Right', 700);
  const moved = await cannonAt(page) - from;
  // One press is 6 px; held for 0.7 s the game repeats it 9 more times.
  assert.ok(moved >= 5 * 6, `a held Right moved the cannon ${moved} px, not by the game's repeat`);
  await watchForShot(page);
  await input.press('Up');
  await waitInGame(page, () => self.shotSeen, 3000);
  await input.press('F1');
  await waitForCanvas(page, 'the pause line', 5, (p) => firstDifference(p, reference['pause.png'], kPauseLine) === null);
  if (input.whilePaused) await input.whilePaused();
  await input.press('F2');
  await waitForCanvas(page, 'the bonus line again', 5, (p) => firstDifference(p, bonusLine, kPromptBox) === null);
}

async function centreOf(page, key) {
  const box = await boxOf(page, `[data-key=${key}]`);
  return [box.left + box.width / 2, box.top + box.height / 2];
}

const byTouch = (page) => ({
  press: async (key) => page.tap(`[data-key=${key}]`),
  hold: async (key, ms) => {
    const finger = await page.touchscreen.touchStart(...await centreOf(page, key));
    await sleep(ms);
    await finger.end();
  },
});

async function checkPhone(browser, origin, reference, check, errors) {
  const page = await newWindow(browser, errors);
  const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  await page.setViewport(phone);
  await open(page, origin, '');
  const touchControls = ['Left', 'Right', 'Up', 'F1', 'F2'];
  await check('on a phone the whole picture fits in portrait and in landscape, beside the touch controls', async () => {
    const portrait = await assertFits(page, touchControls, 0.95);
    assert.ok(portrait.width >= 0.95 * phone.width, `portrait: the picture is ${portrait.width} px wide`);
    await page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: true });
    const landscape = await assertFits(page, touchControls, 0.95);
    assert.ok(landscape.height >= 0.95 * phone.width, `landscape: the picture is ${landscape.height} px high`);
    await page.setViewport(phone);
    await assertFits(page, touchControls, 0.95);
    const still = await page.evaluate(() => ({
      touchAction: getComputedStyle(document.body).touchAction,
      userSelect: getComputedStyle(document.body).userSelect,
      longPressMenu: document.body.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })),
    }));
    assert.deepEqual(still, { touchAction: 'none', userSelect: 'none', longPressMenu: false },
                     'the page may scroll, zoom, select or open a menu under the fingers');
  });
  await check('touch: Start, a held Right, Fire, Pause (Quit offered) and Start play the game', async () => {
    await playBy(page, {
      ...byTouch(page),
      whilePaused: () => page.waitForSelector('[data-key=F10]', { visible: true, timeout: 2000 }),
    }, reference);
    assert.equal(await page.$eval('[data-key=F10]', (quit) => quit.offsetParent), null, 'Quit is offered in play');
  });
  await check('two fingers at once: a held Left moves the cannon while a tap on Fire fires', async () => {
    const from = await cannonAt(page);
    await watchForShot(page);
    const finger = await page.touchscreen.touchStart(...await centreOf(page, 'Left'));
    await sleep(400);
    const other = await page.touchscreen.touchStart(...await centreOf(page, 'Up'));
    await sleep(100);
    await other.end();
    await sleep(300);
    await finger.end();
    const moved = from - await cannonAt(page);
    assert.ok(moved >= 4 * 6, `the held Left moved the cannon ${moved} px`);
    assert.ok(await inGame(page, () => self.shotSeen), 'the second finger did not fire');
  });
  await check('touch: F4 from the key drawer opens the code prompt with the phone\'s keyboard, whose text it takes', async () => {
    await page.tap('#help summary');
    await page.tap('[data-key=F4]');
    await waitForCanvas(page, 'the code prompt', 5, (p) => firstDifference(p, reference['code.png'], kCodeQuestion) === null);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing', 'no keyboard for the prompt');
    // A phone's keyboard gives text, not key places.
    await page.$eval('#typing', (typing) => typing.dispatchEvent(
      new InputEvent('beforeinput', { inputType: 'insertText', data: 'pe', cancelable: true, bubbles: true })));
    await waitForCanvas(page, 'the typed text', 5, (p) => firstDifference(p, reference['code.png'], kRow8(55, 56)) !== null);
    await page.keyboard.press('Enter');
    await waitForCanvas(page, 'the bonus line after the prompt', 5,
                        (p) => firstDifference(p, reference['bonus_line.png'], kPromptBox) === null);
    await page.waitForFunction(() => document.activeElement.id !== 'typing', { timeout: 2000 });
  });
}

// A scripted pad through navigator.getGamepads, in the standard layout.
const kPadParts = { F2: 9, F1: 8, Up: 0, Left: 14 };

async function setPad(page, key, down) {
  await page.evaluate((button, down) => {
    if (button === undefined) window.testPad.axes[0] = down ? 0.9 : 0;  // the stick, for Right
    else window.testPad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
  }, kPadParts[key], down);
}

async function checkGamepad(browser, origin, reference, check, errors) {
  const page = await newWindow(browser, errors);
  await page.setViewport({ width: 1300, height: 1000 });
  await open(page, origin, '');
  await check('a gamepad starts, moves (stick), fires (A), pauses (Back), read only while connected', async () => {
    assert.equal(await page.evaluate(() => window.zymborks.polling), false, 'pads are read with none connected');
    await page.evaluate(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      window.testPad = { index: 0, id: 'scripted pad', connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0] };
      window.padReads = 0;
      navigator.getGamepads = () => (++window.padReads, [window.testPad, null, null, null]);
      window.dispatchEvent(new Event('gamepadconnected'));
    });
    await playBy(page, {
      // A press lasts until the page has read the pad twice, however slow its frames.
      press: async (key) => {
        for (const down of [true, false]) {
          await setPad(page, key, down);
          const reads = await page.evaluate(() => window.padReads);
          await page.waitForFunction((reads) => window.padReads >= reads + 2, {}, reads);
        }
      },
      hold: async (key, ms) => {
        await setPad(page, key, true);
        await sleep(ms);
        await setPad(page, key, false);
      },
    }, reference);
    await page.evaluate(() => {
      navigator.getGamepads = () => [null, null, null, null];
      window.dispatchEvent(new Event('gamepaddisconnected'));
    });
    await page.waitForFunction(() => !window.zymborks.polling, { timeout: 2000 });
  });
}

// Where a worker can neither draw into the canvas nor wait for the browser's frames
// (Safari before 16.4), the page puts the rows the game posts.
async function checkWithoutOffscreenCanvas(browser, reference, check, errors) {
  const page = await newWindow(browser, errors);
  await page.setViewport({ width: 1300, height: 1000 });
  await page.evaluateOnNewDocument(() => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; });
  await open(page, await faultyOrigin(() => { delete self.requestAnimationFrame; }), '');
  await check('with no canvas or frames for the worker, the page puts the rows the game posts: the title, F2, F1', async () => {
    assert.equal(await page.evaluate(() => window.zymborks.offscreen), false);
    assert.equal(await inGame(page, () => typeof requestAnimationFrame), 'undefined');
    await expectTitle(page, '0', 30);
    await startGame(page, reference);
    await page.keyboard.press('F1');
    await waitForCanvas(page, 'the pause line', 5, (p) => firstDifference(p, reference['pause.png'], kPauseLine) === null);
  });
}

// The player's settings from the page's address, read by the game through the settings
// file's table, its errors said on the page a line an item.
async function checkAddress(browser, origin, reference, check, errors) {
  const page = await newWindow(browser, errors);
  await page.setViewport({ width: 1300, height: 1000 });
  await open(page, origin, '?key.fire=Space&volume=loud');
  await check('?key.fire=Space fires with Space and no longer with Up; ?volume=loud is said on the page', async () => {
    assert.equal(await messageOf(page), 'address:2: volume takes a whole number from 0 to 100, not "loud"');
    await startGame(page, reference);
    await watchForShot(page);
    await page.keyboard.press('ArrowUp');
    await sleep(500);
    assert.equal(await inGame(page, () => self.shotSeen), false, 'Up fired');
    await page.keyboard.press('Space');
    await waitInGame(page, () => self.shotSeen, 3000);
  });
}

async function checkDesktop(browser, origin, reference, check, errors) {
  const page = await newWindow(browser, errors);
  await page.setViewport({ width: 1920, height: 1000 });
  await open(page, origin, '');
  await check('a 1920 x 1000 view shows the picture 1280 px wide, with no touch controls', async () => {
    const picture = await assertFits(page, [], 0.9);
    assert.equal(picture.width, 1280);
    assert.equal(await page.$eval('[data-key=Up]', (fire) => fire.offsetParent), null, 'touch controls without touch');
  });
}

// Minimising a window is a state of the browser's own, so this runs alone, after the
// checks that share the browser side by side.
async function checkHiddenPage(browser, origin, reference, check, errors) {
  const page = await newWindow(browser, errors);
  await page.setViewport({ width: 1300, height: 1000 });
  await open(page, origin, '');
  await check('a hidden page holds the game, and shown again goes on from the same moment', async () => {
    await startGame(page, reference);
    const cdp = await page.createCDPSession();
    const { windowId } = await cdp.send('Browser.getWindowForTarget');
    const show = (windowState) => cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState } });
    const sound = await page.evaluate(() => window.zymborks.soundRunning() === 1);  // the march's notes
    await show('minimized');
    await page.waitForFunction(() => document.hidden);
    const hiddenAt = await inGame(page, () => self.zymborks.now());
    await sleep(200);  // whatever the game was drawing is done
    const held = await canvasPixels(page);
    await sleep(1500);
    assert.equal(await inGame(page, () => self.zymborks.now()), hiddenAt, 'the game\'s clock ran while hidden');
    assert.ok(samePixels(await canvasPixels(page), held, [0, 0, 640, 480]), 'the game moved while hidden');
    if (sound) assert.equal(await page.evaluate(() => window.zymborks.soundRunning()), 0, 'the page sounded while hidden');
    const shown = Date.now();
    await show('normal');
    await page.waitForFunction(() => !document.hidden);
    await waitForCanvas(page, 'the march going on', 3, (p) => !samePixels(p, held, kPlayfield));
    if (sound) await page.waitForFunction(() => window.zymborks.soundRunning() === 1, { timeout: 2000 });
    const since = await inGame(page, (hiddenAt) => self.zymborks.now() - hiddenAt, hiddenAt);
    assert.ok(since <= Date.now() - shown + 500, `the clock jumped by the hidden time: ${since} ms since it was hidden`);
  });
}

async function checkApp(browser, origin, pageDir, check, errors) {
  await check('a first visit comes compressed and keeps the page offline: an offline reload plays', async () => {
    const page = await newWindow(browser, errors);
    await page.setCacheEnabled(false);
    await open(page, origin, '');
    const firstPicture = await waitInGame(page, () => self.zymborks.firstPicture, 10000);
    // What the page fetched, and what its worker did (the .wasm).
    const fetched = () => [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
      .map(({ name, transferSize, encodedBodySize, decodedBodySize }) => ({ name, transferSize, encodedBodySize, decodedBodySize }));
    const entries = [...await page.evaluate(fetched), ...await inGame(page, fetched)];
    const wasm = entries.find((entry) => entry.name.endsWith('.wasm'));
    const visit = {
      transferred: entries.reduce((sum, entry) => sum + entry.transferSize, 0),
      decoded: entries.reduce((sum, entry) => sum + entry.decodedBodySize, 0),
      wasm: [wasm.encodedBodySize, wasm.decodedBodySize],
      firstPicture: firstPicture - await page.evaluate(() => performance.timeOrigin),
    };
    console.log(`# first visit: ${(visit.transferred / 1024).toFixed(0)} KB transferred for ${(visit.decoded / 1024).toFixed(0)} KB; ` +
                `first picture at ${visit.firstPicture.toFixed(0)} ms`);
    assert.ok(visit.wasm[0] < visit.wasm[1] / 2, `the .wasm came uncompressed: ${visit.wasm}`);

    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
    await page.setOfflineMode(true);
    await page.reload();
    await started(page);
    await expectTitle(page, '0', 30);
    await page.goto(`${origin}/`);  // the folder's own address is the page too
    await started(page);
  });
  await check('Chromium finds the page installable, its icons the sizes the manifest gives', async () => {
    // Installing is for the browser's own profile, not for its private windows.
    const page = await browser.newPage();
    await open(page, origin, '');
    const { installabilityErrors } = await (await page.createCDPSession()).send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = JSON.parse(fs.readFileSync(path.join(pageDir, 'manifest.webmanifest'), 'utf8'));
    for (const icon of manifest.icons.filter((icon) => icon.type === 'image/png')) {
      const header = fs.readFileSync(path.join(pageDir, icon.src)).subarray(16, 24);  // IHDR's width, height
      assert.equal(`${header.readUInt32BE(0)}x${header.readUInt32BE(4)}`, icon.sizes, icon.src);
    }
  });
  await check('opened from a file, the page says it must be served over http(s)', async () => {
    const page = await newWindow(browser, errors);
    await page.goto(`file://${path.resolve(pageDir)}/index.html`);
    await page.waitForFunction(() => /served over http\(s\)/.test(document.getElementById('message').textContent),
                               { timeout: 5000 });
  });
}

async function main() {
  if (!fs.existsSync(chromium)) {
    console.log(`SKIPPED: no browser: ${chromium} is missing (Debian's chromium package could not be installed)`);
    process.exit(kSkip);
  }
  for (const file of ['index.html', 'zymborks.js', 'zymborks.wasm'])
    if (!fs.existsSync(path.join(pageDir, file))) throw new Error(`${pageDir}/${file} is missing: run make web`);
  const puppeteer = require('puppeteer-core');

  const reference = simulate(0, [
    '8000 shot title.png',
    '9500 key F2', '11000 shot bonus_line.png', '11000 key F1', '11500 shot pause.png',
    '11600 key F2', '12000 key F4', '12500 shot code.png', '12600 key Enter', '13000 shot after_code.png',
  ].join('\n') + '\n');
  const bonusLine = reference['bonus_line.png'];  // the prompt box once play has begun

  const origin = await serve(pageDir);
  // The page's audio plays into the browser's own clocked sink, not the machine's sound
  // device: a sound server that is installed but not the user's (ALSA's pulse plugin
  // starts whenever any pulseaudio runs) stops Chromium's output after one burst.
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--disable-audio-output'],
  });
  const errors = [];
  let passed = 0;
  const check = async (name, body) => {
    const started = Date.now();
    await body();
    ++passed;
    console.log(`ok ${passed} - ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  };
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.setViewport({ width: 1300, height: 1100 });

    await checkMessageTable(check);

    let sound = false;
    await check('the title screen, once the F2 prompt is lettered, is the simulator\'s, its notes heard', async () => {
      await open(page, origin, '');
      sound = await listenToSound(page);
      const title = reference['title.png'];
      const pixels = await waitForCanvas(page, 'the F2 prompt', 30,
                                         (p) => firstDifference(p, title, kPromptText) === null);
      for (const place of [kTitleLettering, kPanel, kPromptText])
        assert.equal(firstDifference(pixels, title, place), null, `differs in ${place}`);
      if (!sound) console.log('# this browser runs no audio here: the sound is not checked');
      // One note a letter, 14 letters of some 60 ms: a burst of audio is 21 ms.
      else if (await audioStalled(page)) sound = false;
      else assert.ok(await inGame(page, () => self.loudBursts) >= 14, 'the prompt\'s notes were not heard');
      // At the simulator's level.
      if (sound) assert.equal(await inGame(page, () => self.loudest), 6000);
    });

    await check('F2, Left, Up, F1 show the pause line at row 8, and Escape pauses as the window\'s does', async () => {
      await startGame(page, reference);
      for (const keys of [['ArrowLeft', 'ArrowUp', 'F1'], ['Escape']]) {
        for (const key of keys) {
          await page.keyboard.press(key);
          await sleep(50);
        }
        await waitForCanvas(page, `the pause line after ${keys.at(-1)}`, 5,
                            (p) => firstDifference(p, reference['pause.png'], kPauseLine) === null);
        await page.keyboard.press('F2');
        await waitForCanvas(page, 'the bonus line again', 5, (p) => firstDifference(p, bonusLine, kPromptBox) === null);
      }
    });

    await check('a pause during an explosion\'s wait freezes it there, and play goes on after F2', async () => {
      const hit = await pressWhenTheShotHits(page, 'F1');
      const paused = await waitForCanvas(page, 'the pause line', 5,
                                         (p) => firstDifference(p, reference['pause.png'], kPauseLine) === null);
      // Still inside the wait: the explosion stands, the score is not yet counted.
      assert.ok(samePixels(paused, hit, kPlayfield), 'the playfield moved on during the pause');
      assert.ok(samePixels(paused, hit, kScoreFigures), 'the score changed during the pause');
      await sleep(300);
      assert.ok(samePixels(await canvasPixels(page), paused, [0, 0, 640, 480]), 'the paused picture changed');
      // Once the last note has played, a paused page stops its audio.
      if (sound) await page.waitForFunction(() => window.zymborks.soundRunning() === 0, { timeout: 2000 });
      await page.keyboard.press('F2');
      await waitForCanvas(page, 'the score after the hit', 5, (p) => !samePixels(p, hit, kScoreFigures));
    });

    await check('the code prompt opened in an explosion\'s wait takes typed text, and play goes on', async () => {
      const hit = await pressWhenTheShotHits(page, 'F4');
      const open = await waitForCanvas(page, 'the code prompt', 5,
                                       (p) => firstDifference(p, reference['code.png'], kCodeQuestion) === null);
      assert.ok(samePixels(open, hit, kPlayfield), 'the playfield moved on behind the code prompt');
      await page.keyboard.type('pear');
      await page.keyboard.press('Enter');
      await waitForCanvas(page, 'the bonus line after the prompt', 5,
                          (p) => firstDifference(p, bonusLine, kPromptBox) === null);
      await waitForCanvas(page, 'the score after the second hit', 5, (p) => !samePixels(p, hit, kScoreFigures));
    });

    let best = null;
    await check('a game finished at ?rate=32 saves its score in the browser', async () => {
      await open(page, origin, '?rate=32');
      await scoreAGame(page, reference);
      await waitInGame(page, () => self.zymborks.saves > 0, 45000);
      best = await savedBest(page);
      assert.match(best, /^[1-9][0-9]*\r\n$/, 'ZYMBORHI.DAT should hold a score above 0');
    });

    await check('after a reload at rate 1 the title shows that best score and the file holds it', async () => {
      await open(page, origin, '');
      assert.equal(await savedBest(page), best);
      await expectTitle(page, best.trim(), 30);
    });

    await check('?volume=50 plays the notes at half the level, and the audio stops in the silence after', async () => {
      await open(page, origin, '?volume=50');
      if (!(await listenToSound(page))) return;
      await waitInGame(page, () => self.loudBursts >= 3 || performance.now() - self.listeningSince > 10000, 20000);
      if (await inGame(page, () => self.loudBursts >= 3) || !(await audioStalled(page))) {
        assert.equal(await inGame(page, () => self.loudest), 3000);
        // The title is silent after the lettered notes: a second on, the audio stops.
        await page.waitForFunction(() => window.zymborks.soundRunning() === 0, { timeout: 4000 });
      }
    });

    // Each in a window of its own, side by side: nothing in them hangs on a few
    // milliseconds, as the keys pressed inside an explosion's wait above do.
    await Promise.all([
      checkStorage(browser, origin, reference, check, errors),
      checkPhone(browser, origin, reference, check, errors),
      checkGamepad(browser, origin, reference, check, errors),
      checkAddress(browser, origin, reference, check, errors),
      checkDesktop(browser, origin, reference, check, errors),
      checkWithoutOffscreenCanvas(browser, reference, check, errors),
      checkApp(browser, origin, pageDir, check, errors),
    ]);
    await checkHiddenPage(browser, origin, reference, check, errors);
    assert.deepEqual(errors, [], 'the page raised errors');
  } finally {
    await browser.close();
    servers.forEach((stop) => stop());
  }
  console.log(`${passed} passed, 0 failed`);
}

main().catch((error) => {
  console.error(error);
  console.log('0 passed, 1 failed');
  process.exit(1);
});
