// The page beside its floor: the game's page and the bare canvas page (bench/bare_page.html)
// in two headless Chromiums at once, phase by phase: the processor time of each whole
// browser (the game's worker included) and of its page's main thread, and their
// wake-ups, as ratios to the floor's; medians of BENCH_RUNS runs (5). The phases are
// measured after a reload of both pages, as a returning player has the game: on a first
// visit the browser is still compiling the game's WebAssembly (and optimising what runs
// hot) in the first seconds, which the point table's slide on that first visit shows
// apart. Both pages listen for gamepads,
// so both browsers poll for them: that thread's share is told apart. In play the game's
// march sounds, so the floor then keeps an audio output of the game's burst too.
//
//   node page_bench.js PAGE_DIR BARE_PAGE   (NODE_PATH holding puppeteer-core)
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [pageDir, barePage] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const runs = Number(process.env.BENCH_RUNS || 5);
// Each phase's span in seconds from the game's start; play begins with F2 at `start`
// and is measured with the cannon moving, a second each way in turn.
const slide = { name: 'title, point table sliding', from: 1.0, to: 5.0 };
const firstVisit = { ...slide, name: 'first visit, point table' };
// Long enough for the browser to have compiled and cached what the title and play run.
const kSettleSeconds = 20;
const phases = [
  slide,
  { name: 'title, bar sweep', from: 7.5, to: 14.5 },
  { name: 'play, the cannon moving', from: 18.0, to: 24.0, start: 15.0 },
];
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function serve() {
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://page').pathname) || 'index.html';
    const file = name === path.basename(barePage) ? barePage : path.join(pageDir, name);
    if (!fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function children() {
  const parents = {};
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      (parents[parent] = parents[parent] || []).push(Number(pid));
    } catch (e) {}  // a process that has just ended
  }
  return parents;
}

// Processor seconds and context switches of every thread of a browser's processes, of its
// renderers' main threads (each its process's first thread), and of its gamepad polling.
function browserTimes(pid) {
  const parents = children();
  const all = { cpu: 0, switches: 0 }, main = { cpu: 0, switches: 0 }, pads = { cpu: 0, switches: 0 };
  for (const todo = [pid]; todo.length;) {
    const p = todo.pop();
    todo.push(...(parents[p] || []));
    let tasks = [], renderer = false;
    try {
      tasks = fs.readdirSync(`/proc/${p}/task`);
      renderer = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8').includes('--type=renderer');
    } catch (e) {}
    for (const task of tasks) {
      try {
        const cpu = Number(fs.readFileSync(`/proc/${p}/task/${task}/schedstat`, 'utf8').split(' ')[0]) / 1e9;
        let switches = 0;
        for (const line of fs.readFileSync(`/proc/${p}/task/${task}/status`, 'utf8').split('\n'))
          if (/^(non)?voluntary_ctxt_switches/.test(line)) switches += Number(line.split(/\s+/)[1]);
        const name = fs.readFileSync(`/proc/${p}/task/${task}/comm`, 'utf8');
        const sums = renderer && Number(task) === p ? [all, main] : name.startsWith('Gamepad') ? [all, pads] : [all];
        for (const sum of sums) {
          sum.cpu += cpu;
          sum.switches += switches;
        }
      } catch (e) {}
    }
  }
  return { all, main, pads };
}

async function launch() {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--disable-audio-output'],
  });
}

// The game's page and the floor's, their processor time and wake-ups from one moment to
// another: [browser CPU %, main thread CPU %, browser wake-ups/s, main thread wake-ups/s,
// gamepad polling CPU %, its wake-ups/s] of each.
function measure(browsers) {
  const before = browsers.map((browser) => browserTimes(browser.process().pid));
  const r0 = Date.now();
  return () => {
    const after = browsers.map((browser) => browserTimes(browser.process().pid));
    const span = (Date.now() - r0) / 1000;
    const figures = (i) => [100 * (after[i].all.cpu - before[i].all.cpu) / span,
                            100 * (after[i].main.cpu - before[i].main.cpu) / span,
                            (after[i].all.switches - before[i].all.switches) / span,
                            (after[i].main.switches - before[i].main.switches) / span,
                            100 * (after[i].pads.cpu - before[i].pads.cpu) / span,
                            (after[i].pads.switches - before[i].pads.switches) / span];
    return { game: figures(0), floor: figures(1) };
  };
}

async function load(gamePage, floorPage, origin, reload) {
  if (reload) {
    await Promise.all([gamePage.reload(), floorPage.reload()]);
  } else {
    await floorPage.goto(`${origin}/${path.basename(barePage)}`);
    await gamePage.goto(`${origin}/index.html`);
  }
  await gamePage.waitForFunction(() => window.zymborks && window.zymborks.running);
  return Date.now();
}

const until = async (t0, seconds) => {
  while (Date.now() - t0 < seconds * 1000) await sleep(10);
};

// One run: the first visit's slide, then each phase after the reload.
async function run(origin) {
  const [game, floor] = await Promise.all([launch(), launch()]);
  try {
    const floorPage = await floor.newPage();
    const gamePage = await game.newPage();
    let t0 = await load(gamePage, floorPage, origin, false);
    await until(t0, firstVisit.from);
    const firstDone = measure([game, floor]);
    await until(t0, firstVisit.to);
    const results = [{ name: firstVisit.name, ...firstDone() }];
    await until(t0, kSettleSeconds);
    t0 = await load(gamePage, floorPage, origin, true);
    for (const { name, from, to, start } of phases) {
      if (start) {
        await until(t0, start);
        await gamePage.keyboard.press('F2');
        await floorPage.evaluate(() => startSound());
      }
      await until(t0, from);
      const done = measure([game, floor]);
      const r0 = Date.now();
      let held = null;
      while (Date.now() - t0 < to * 1000) {
        const key = (Date.now() - r0) % 2000 < 1000 ? 'ArrowRight' : 'ArrowLeft';
        if (start && key !== held) {
          if (held) await gamePage.keyboard.up(held);
          await gamePage.keyboard.down(key);
          held = key;
        }
        await sleep(50);
      }
      if (held) await gamePage.keyboard.up(held);
      results.push({ name, ...done() });
    }
    return results;
  } finally {
    await Promise.all([game.close(), floor.close()]);
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

async function main() {
  if (!fs.existsSync(chromium)) {
    console.log(`The page: skipped, no browser at ${chromium}`);
    return;
  }
  const server = await serve();
  const origin = `http://127.0.0.1:${server.address().port}`;
  try {
    const all = [];
    for (let i = 0; i < runs; ++i) all.push(await run(origin));
    console.log(`\nThe page beside its floor (a bare canvas page, run at the same time), medians of ${runs} runs,`);
    console.log('after a reload of both but for the first visit');
    const columns = ['browser CPU %', 'main thread CPU %', 'browser wakeups/s', 'main thread wakeups/s'];
    console.log('%s %s', 'phase'.padEnd(28), columns.map((c) => c.padStart(24)).join(''));
    [firstVisit, ...phases].forEach(({ name }, p) => {
      const cells = columns.map((c, k) => {
        const game = median(all.map((r) => r[p].game[k])), floor = median(all.map((r) => r[p].floor[k]));
        const ratio = median(all.map((r) => r[p].game[k] / r[p].floor[k]));
        return `${game.toFixed(k < 2 ? 2 : 0)}/${floor.toFixed(k < 2 ? 2 : 0)} ${ratio.toFixed(2)}x`.padStart(24);
      });
      console.log('%s %s', name.padEnd(28), cells.join(''));
    });
    const pads = (who, k) => median(all.map((r) => r.reduce((sum, phase) => sum + phase[who][k], 0) / r.length));
    console.log('of which the browser polling for gamepads: the game %s %% and %s wakeups/s, the floor %s %% and %s',
                pads('game', 4).toFixed(2), pads('game', 5).toFixed(0), pads('floor', 4).toFixed(2),
                pads('floor', 5).toFixed(0));
  } finally {
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
