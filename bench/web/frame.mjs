// The browser build on a phone: Debian's Chromium with a Pixel 5's emulation held across
// (touch, three device pixels to a CSS pixel). `node bench/web/frame.mjs [SECONDS [PART...]]`
// (PART: first, slow, idle, pops, level63; all by default), or `make bench-web`; RUNS=N (3 by
// default) runs the slow first visit and level 63 that many times each, and reports each run,
// their median and the worst, so that one run on a loaded machine does not decide. It reports:
// - a first visit on localhost: what goes over the wire (the service worker's install
//   included), when the menu is first drawn, the frames longer than 50 ms after it (the
//   browser's long-animation-frame entries), and how long a tap on Play 100 ms after the menu
//   takes to draw the level grid;
// - a first visit at 400 KB/s with a 150 ms round trip and the CPU slowed four times, Play
//   tapped as soon as it shows: when the grid is drawn, from the navigation, and on the way
//   when the program (skypop.wasm) had come, when the game's start had run, and when the menu
//   was first drawn;
// - unchanging screens (the title, "Turn your phone", a paused level): the page's drawings in
//   a second and the main thread's task time, beside a static page of the same size;
// - the pictures uploaded for each pop of a balloon;
// - level 63 under the CPU slowed four times, played untouched: each frame's work on the main
//   thread (game frames and drawing) at the 50th and 95th percentile (goal: 4 ms at the 95th),
//   and until the canvas holds its pixels, drawn with WebGL and with the 2D canvas.

import { startEngine } from "../../tests/web/engines.mjs";
import { balloonsInView, command, dump, openGame, phone, placeOf, startServer } from "../../tests/web/phone.mjs";
import { arrivals, gridDrawn, idle, probed, settled, watch } from "./probe.mjs";

const seconds = Number(process.argv[2] || 12);
const parts = new Set(process.argv.length > 3 ? process.argv.slice(3) : ["first", "slow", "idle", "pops", "level63"]);
const warmUp = 6;  // the first balloons reach the middle of the field
const options = "driver&ads=manual&seed=1";
const runs = Math.max(1, Number(process.env.RUNS || 3));

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

const ms = (value) => `${value.toFixed(0)} ms`;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const half = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
};
// "median M, worst W of N runs", `show` writing one figure.
const overRuns = (values, show) =>
  `median ${show(median(values))}, worst ${show(Math.max(...values))} of ${values.length} runs`;
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;

const served = await startServer();
const { url } = served;
// Everything the server sends, headers and all, to whoever asks (the page, its service worker).
const sockets = new Set();
served.server.on("connection", (socket) => sockets.add(socket));
const wire = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);

const chromium = await startEngine("chromium");
const { browser } = chromium;
try {
  console.log(`Skypop in Chromium, ${phone.viewport.width}x${phone.viewport.height} CSS px at 3x`);
  const play = await wherePlayIs();
  if (parts.has("first")) await firstVisit(play);
  if (parts.has("slow")) await slowFirstVisits(play);
  if (parts.has("idle")) await unchangingScreens();
  if (parts.has("pops")) await uploadsPerPop();
  if (parts.has("level63")) {
    console.log("level 63, CPU slowed 4x:");
    for (const renderer of ["webgl", "2d"]) await level63Runs(renderer);
  }
} finally {
  await chromium.close();
  served.stop();
}

async function wherePlayIs() {
  const context = await browser.newContext(phone);
  const page = await openGame(await context.newPage(), served, { options });
  const { x, y } = await placeOf(page, "Play");
  await context.close();
  return { x, y };
}

// A fresh phone: nothing cached, no service worker.
async function firstVisit(play) {
  const context = await browser.newContext(phone);
  await watch(context, { ...play, after: 100 });
  const page = await context.newPage();
  const before = wire();
  await page.goto(`${url}?${options}`, { waitUntil: "commit" });
  await gridDrawn(page, 20000);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForLoadState("networkidle");
  await new Promise((done) => setTimeout(done, 3000));  // the frames after the tap
  const sent = wire() - before;
  const p = await probed(page);
  await context.close();
  const after = p.long.filter((f) => f.start > p.firstDrawn);
  const longest = Math.max(0, ...after.map((f) => f.duration));
  console.log(`first visit on localhost: ${kb(sent)} over the wire (the service worker's install included)`);
  console.log(`  menu first drawn ${ms(p.firstDrawn)} after navigation; after it ${after.length} ` +
              `frames over 50 ms${after.length ? `, the longest ${ms(longest)}` : ""}`);
  console.log(`  a tap on Play 100 ms after the menu: the grid drawn ${ms(p.gridAt - p.tapAt)} after the tap`);
}

async function slowFirstVisits(play) {
  console.log("first visits at 400 KB/s, 150 ms round trip, CPU slowed 4x, Play tapped as it shows:");
  const grids = [];
  for (let run = 0; run < runs; ++run) grids.push(await slowFirstVisit(play));
  console.log(`  the grid drawn after navigation: ${overRuns(grids, ms)}`);
}

// When the grid was drawn, in ms from the navigation.
async function slowFirstVisit(play) {
  const context = await browser.newContext(phone);
  await watch(context, { ...play, after: 0 });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 150, downloadThroughput: 400 * 1000, uploadThroughput: 400 * 1000,
  });
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await page.goto(`${url}?${options}`, { waitUntil: "commit" });
  await gridDrawn(page, 60000);
  const p = await probed(page);
  const came = await arrivals(page);
  await context.close();
  console.log(`  the grid drawn ${ms(p.gridAt)} after navigation; the program came at ${ms(came["skypop.wasm"])}, ` +
              `the game's start had run at ${ms(p.startedAt)}, the menu drawn at ${ms(p.firstDrawn)}`);
  return p.gridAt;
}

// Drawings a second and the main thread's task time of each unchanging screen, beside a
// static page with a canvas of the same size drawn once.
async function unchangingScreens() {
  const context = await browser.newContext(phone);
  await watch(context);
  const page = await context.newPage();
  await page.setContent(`<body style="margin:0"><canvas id="c" style="width:100vw;height:100vh"></canvas>
    <script>
      const c = document.getElementById("c");
      c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
      const g = c.getContext("2d");
      const sky = g.createLinearGradient(0, 0, 0, c.height);
      sky.addColorStop(0, "#7abef0"); sky.addColorStop(1, "#dff1ff");
      g.fillStyle = sky; g.fillRect(0, 0, c.width, c.height);
    </script></body>`);
  await new Promise((done) => setTimeout(done, 1000));
  const still = await idle(page, 4);
  await page.close();

  const game = await openGame(await context.newPage(), served, { options });
  // Each screen is measured once it has stopped changing: its pictures all made, the turning
  // phone come to rest.
  const report = async (name) => {
    const ms = await settled(game);
    const { taskMs, draws } = await idle(game, 4);
    console.log(`  ${name} (at rest ${(ms / 1000).toFixed(1)} s after it opened): ${draws.toFixed(0)} drawings a second, ` +
                `main thread ${taskMs.toFixed(1)} ms a second (${(taskMs / still.taskMs).toFixed(2)}x the static page's)`);
  };
  console.log(`unchanging screens (a static page of the same size: ${still.taskMs.toFixed(1)} ms a second):`);
  await report("title");
  await game.setViewportSize({ width: phone.viewport.height, height: phone.viewport.width });
  await report('"Turn your phone"');
  await game.setViewportSize(phone.viewport);
  await command(game, "load Game");
  await command(game, "frames 30");
  await command(game, "click Pause");
  await report("paused level");
  await context.close();
}

// Level 63 played by tapping the lowest balloon in view, each pop's burst played out.
async function uploadsPerPop(pops = 20) {
  const context = await browser.newContext(phone);
  await watch(context);
  const game = await openGame(await context.newPage(), served, { options });
  await command(game, "prefs set CurrentLevel int 63");
  await command(game, "prefs set MaxLevel int 63");
  await command(game, "load Game");
  await game.evaluate(() => page.hold(true));
  const frames = (count) => game.evaluate((n) => {
    for (let i = 0; i < n; ++i) Module._skypop_frame((window.benchNow = (window.benchNow || performance.now()) + 1000 / 60), 0);
  }, count);
  await frames(warmUp * 60);
  const before = (await probed(game)).keeps;
  let popped = 0;
  while (popped < pops) {
    const state = await dump(game);
    const balloon = balloonsInView(state)[0];
    if (balloon) {
      await command(game, `tap ${balloon.id}`);
      if (!(await dump(game)).objects.some((o) => o.id === balloon.id)) ++popped;
    }
    await frames(30);
  }
  const uploads = (await probed(game)).keeps - before;
  await context.close();
  console.log(`pictures uploaded: ${(uploads / pops).toFixed(1)} a pop (${uploads} over ${pops} pops in level 63)`);
}

async function level63Runs(renderer) {
  const p95s = [];
  for (let run = 0; run < runs; ++run) p95s.push(await level63(renderer));
  const fixed = (value) => `${value.toFixed(2)} ms`;
  console.log(`  ${renderer}, game frame + drawing, main thread, p95: ${overRuns(p95s, fixed)}`);
}

// Level 63 under the slowed CPU, drawn by `renderer` (the page's option `canvas`). The
// animation frames are held and the bench runs the page's frames itself, one game frame and
// one drawing each, as at 60 a second: headless Chromium draws in software and cannot show
// more than about 27 frames a second of a canvas this size at this slowdown, whatever the page
// does. Each frame is timed to the end of its work on the main thread, and again once the
// canvas holds its pixels.
async function level63(renderer) {
  const play = await browser.newContext(phone);
  const game = await openGame(await play.newPage(), served, { options: `driver&ads=manual&seed=1&canvas=${renderer}` });
  const slow = await play.newCDPSession(game);
  await command(game, "prefs set CurrentLevel int 63");
  await command(game, "prefs set MaxLevel int 63");
  await command(game, "load Game");
  await game.evaluate(() => page.hold(true));
  await slow.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  const { work, done } = await game.evaluate(async ([warm, measured]) => {
    const work = [];
    const done = [];
    const step = 1000 / 60;
    let now = performance.now();
    for (let i = 0; i < warm + measured; ++i) {
      const begin = performance.now();
      Module._skypop_frame((now += step), 0);
      const worked = performance.now();
      page.finish();
      if (i >= warm) {
        work.push(worked - begin);
        done.push(performance.now() - begin);
      }
      await new Promise((next) => setTimeout(next, 0));
    }
    return { work, done };
  }, [warmUp * 60, seconds * 60]);
  await slow.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  const state = (await command(game, "dump"))[0];
  await play.close();
  const balloons = state.objects.filter((o) => o.tag === "Enemy").length;
  const spread = (values) => `p50 ${percentile(values, 50).toFixed(2)} ms, p95 ` +
                         `${percentile(values, 95).toFixed(2)} ms, max ${Math.max(...values).toFixed(2)} ms`;
  console.log(`  ${renderer}: ${work.length} frames after ${warmUp} s of play, ` +
              `${balloons} balloons live at the end, ${state.components.FinishWall.count} escapes`);
  console.log(`    game frame + drawing, main thread: ${spread(work)}`);
  console.log(`    ... until the canvas holds it:     ${spread(done)}`);
  return percentile(work, 95);
}
