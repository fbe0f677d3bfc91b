// The browser build's frame on a phone: Debian's Chromium with a Pixel 5's emulation held
// across (touch, three device pixels to a CSS pixel) and the CPU slowed four times through
// the DevTools protocol. It plays level 63 (three spawners) untouched and times each
// animation frame's work, the game's fixed frames and the drawing of the field, at the 50th
// and 95th percentile; the goal is 60 frames a second, under 8 ms at the 95th. It also
// weighs what the page downloads (as sent, compressed, and as files) and times the menu's
// first drawing on localhost. `node bench/web/frame.mjs [SECONDS]`, or `make bench-web`.

import { readdirSync, statSync } from "node:fs";
import { join } from "node:path";

import { startEngine } from "../../tests/web/engines.mjs";
import { command, openGame, phone, site, startServer } from "../../tests/web/phone.mjs";

const seconds = Number(process.argv[2] || 12);
const warmUp = 6;  // the first balloons reach the middle of the field

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

function filesOf(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesOf(path) : [path];
  });
}

const served = await startServer();
const url = served.url;
const chromium = await startEngine("chromium");
const { browser } = chromium;
try {
  // What a first visit downloads, and when the menu shows.
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  let sent = 0;
  cdp.on("Network.loadingFinished", (event) => { sent += event.encodedDataLength; });
  await page.goto(`${url}?driver&ads=manual&seed=1`);
  await page.waitForFunction(() => page.shownAt() !== null);
  const menuMs = await page.evaluate(() => page.shownAt());
  await page.waitForLoadState("networkidle");
  const files = filesOf(site).filter((f) => !f.endsWith("sw.js"));
  const onDisk = files.reduce((sum, f) => sum + statSync(f).size, 0);
  await context.close();

  console.log(`Skypop in Chromium, ${phone.viewport.width}x${phone.viewport.height} CSS px at 3x, CPU slowed 4x`);
  for (const renderer of ["webgl", "2d"]) await level63(renderer);
  const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
  console.log(`download of a first visit: ${kb(sent)} as sent (compressed), ${kb(onDisk)} as files`);
  console.log(`menu first drawn ${menuMs.toFixed(0)} ms after the page was asked for (localhost)`);
} finally {
  await chromium.close();
  served.stop();
}

// Level 63 under the slowed CPU, drawn by `renderer` (the page's option `canvas`). The
// animation frames are held and the bench runs the page's frames itself, one game frame and
// one drawing each, as at 60 a second: headless Chromium draws in software and cannot show
// more than about 27 frames a second of a canvas this size at this slowdown, whatever the page
// does. Each frame is timed to the end of its work on the main thread, and again once the
// canvas holds its pixels.
async function level63(renderer) {
  const game = await openGame(await chromium.open(), served,
                              { options: `driver&ads=manual&seed=1&canvas=${renderer}` });
  const slow = await game.context.newCDPSession(game.page);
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
      Module._skypop_frame((now += step));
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
  await game.close();
  const balloons = state.objects.filter((o) => o.tag === "Enemy").length;
  const ms = (values) => `p50 ${percentile(values, 50).toFixed(2)} ms, p95 ` +
                         `${percentile(values, 95).toFixed(2)} ms, max ${Math.max(...values).toFixed(2)} ms`;
  console.log(`${renderer}: level 63, ${work.length} frames after ${warmUp} s of play, ` +
              `${balloons} balloons live at the end, ${state.components.FinishWall.count} escapes`);
  console.log(`  game frame + drawing, main thread: ${ms(work)}`);
  console.log(`  ... until the canvas holds it:     ${ms(done)}`);
}
