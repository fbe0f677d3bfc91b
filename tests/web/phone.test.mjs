// The game on a phone: from the menu by touch into level 1, won by tapping its balloons, the
// stars and the saved progress through a reload, a hidden tab pausing play, two fingers
// popping two balloons in one frame, fingers larger than small buttons, and offline play.

import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import { after, before, test } from "node:test";

import {
  balloonsInView, command, cssOfWorld, dump, frames, launch, openGame, openLevel1, phone,
  placeOf, screenshot, shots, soundWaitsForTouch, startServer, touch, waitReady,
} from "./phone.mjs";

let browser;
let url;
let server;

before(async () => {
  rmSync(shots, { recursive: true, force: true });  // only this run's screenshots to look at
  ({ server, url } = await startServer());
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function setVisibility(page, state) {
  await page.evaluate((visibility) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => visibility });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => visibility === "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  }, state);
}

// Taps the balloons in view until `done` holds of the state, or the time runs out. The game
// is held while a balloon is picked and touched and steps a few frames between touches, so a
// slow machine loses no race with rising balloons (a lost level would put its panel's
// buttons under the next touches).
async function popUntil(page, done, seconds = 60) {
  const deadline = Date.now() + seconds * 1000;
  assert.ok(await page.evaluate(() => page.hold(true)));
  try {
    for (;;) {
      const state = await dump(page);
      if (done(state)) return state;
      assert.ok(Date.now() < deadline, "the balloons were not popped in time");
      const balloon = balloonsInView(state)[0];
      if (balloon) {
        const [x, y] = await cssOfWorld(page, balloon.x, balloon.y);
        await page.touchscreen.tap(x, y);
      }
      await command(page, `frames ${balloon ? 2 : 10}`);
    }
  } finally {
    await page.evaluate(() => page.hold(false));
  }
}

test("the menu opens, a level is picked by touch, level 1 is won by tapping its balloons, and a reload keeps what it earned", async () => {
  const context = await browser.newContext(phone);
  await soundWaitsForTouch(context);
  const page = await openGame(context, url);
  let state = await dump(page);
  assert.equal(state.scene, "Menu");
  await screenshot(page, "01-menu");

  assert.notEqual(await page.evaluate(() => page.audioState()), "running", "silent before a touch");
  await touch(page, "Play");
  assert.equal(await page.evaluate(() => page.audioState()), "running", "the first touch starts the sound");
  await screenshot(page, "02-level-grid");
  await touch(page, "1");
  state = await dump(page);
  assert.equal(state.scene, "Game");
  assert.equal(state.prefs.CurrentLevel, 1);

  state = await popUntil(page, (s) => s.components.FinishWall.Pnlvictorius.inHierarchy);
  assert.equal(state.components.FinishWall.clickCount, 10);
  await frames(page, 3);
  await screenshot(page, "03-level-1-won");
  state = await dump(page);
  const stars = ["star1", "star2", "star3"].map((s) => state.components.LevelsUp[s].image);
  assert.equal(stars[0], "star_lit", `the victory panel lights its stars: ${stars}`);
  assert.equal(state.prefs.MaxLevel, 2);
  assert.ok(state.prefs.Coin > 0, "popping level 1's balloons paid coins");
  const earned = { Coin: state.prefs.Coin, MaxLevel: state.prefs.MaxLevel, img1: state.prefs.img1 };
  assert.ok(earned.img1 >= 1, "the level's stars are stored");

  await page.reload();
  await waitReady(page);
  state = await dump(page);
  assert.equal(state.scene, "Menu");
  assert.deepEqual({ Coin: state.prefs.Coin, MaxLevel: state.prefs.MaxLevel, img1: state.prefs.img1 }, earned);
  await touch(page, "Play");
  await screenshot(page, "04-grid-after-reload");
  await touch(page, "2");
  state = await dump(page);
  assert.equal(state.scene, "Game", "level 2 is unlocked after the reload");
  assert.equal(state.prefs.CurrentLevel, 2);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a hidden tab pauses a running level, and coming back resumes nothing by itself", async () => {
  const { context, page } = await openLevel1(browser, url);
  await frames(page, 5);
  assert.equal((await dump(page)).components.Spawner.gameState, true);

  // Headless Chromium never hides a tab (nor a minimised window), so the page is told as a
  // browser tells it when another tab comes to the front: its visibility turns hidden.
  await setVisibility(page, "hidden");
  assert.equal((await dump(page)).components.Spawner.gameState, false, "hidden, play is paused");
  await screenshot(page, "05-paused-while-hidden");

  await setVisibility(page, "visible");
  await frames(page, 5);
  assert.equal((await dump(page)).components.Spawner.gameState, false, "back, it stays paused");
  await screenshot(page, "06-paused-after-hidden");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("two fingers on two balloons pop both in one frame", async () => {
  const { context, page } = await openLevel1(browser, url);
  let state;
  for (;;) {
    state = await dump(page);
    if (balloonsInView(state).length >= 2) break;
    await frames(page);
  }
  assert.ok(await page.evaluate(() => page.hold(true)));
  state = await dump(page);
  const [a, b] = balloonsInView(state);
  const points = [];
  for (const balloon of [a, b]) {
    const [x, y] = await cssOfWorld(page, balloon.x, balloon.y);
    points.push({ x, y, id: points.length });
  }
  const cdp = await context.newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await command(page, "frames 1");
  const after = await dump(page);
  assert.equal(after.frame, state.frame + 1);
  const left = new Set(after.objects.map((o) => o.id));
  assert.ok(!left.has(a.id) && !left.has(b.id), "both balloons are gone after one frame");
  assert.equal(after.components.FinishWall.clickCount, state.components.FinishWall.clickCount + 2);
  await page.evaluate(() => page.hold(false));
  await frames(page, 2);
  await screenshot(page, "07-two-fingers");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a press beside a small button, within a finger's size, still reaches it", async () => {
  const { context, page } = await openLevel1(browser, url);
  const pause = await placeOf(page, "Pause");
  assert.ok(pause.height < 48, `the pause button is drawn ${pause.height} CSS pixels high`);
  await page.touchscreen.tap(pause.x, pause.y + pause.height / 2 + 4);
  await frames(page);
  assert.equal((await dump(page)).components.Spawner.gameState, false);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the back gesture reaches the game: in a level it asks before quitting", async () => {
  const { context, page } = await openLevel1(browser, url);
  await page.goBack();
  await frames(page, 2);
  const state = await dump(page);
  assert.equal(state.scene, "Game", "the page stays");
  assert.equal(state.components.MenuManager.PnlGameClose.inHierarchy, true);
  await screenshot(page, "08-back-asks");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("held upright, the phone shows only the request to turn it, and play pauses", async () => {
  const { context, page } = await openLevel1(browser, url);
  await page.setViewportSize({ width: 293, height: 802 });
  await page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display === "flex");
  await frames(page, 2);
  assert.equal((await dump(page)).components.Spawner.gameState, false);
  await screenshot(page, "09-portrait");
  await page.setViewportSize(phone.viewport);
  await frames(page, 2);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "none");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("with the browser's storage refused the player is told once and the game goes on", async () => {
  const context = await browser.newContext(phone);
  await context.addInitScript(() => {
    Object.defineProperty(window, "localStorage", {
      get() { throw new DOMException("The operation is insecure.", "SecurityError"); },
    });
  });
  const page = await openGame(context, url);
  const notice = await page.locator("#notice").textContent();
  assert.match(notice, /keeps no saved progress/);
  assert.equal(await page.locator("#notice.shown").count(), 1);
  await touch(page, "Play");
  await touch(page, "1");
  const state = await dump(page);
  assert.equal(state.scene, "Game");
  assert.equal(state.prefs.CurrentLevel, 1, "the store goes on in memory");
  await screenshot(page, "10-storage-refused");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("installable: a manifest with its icons, and after the first visit it plays offline", async () => {
  const context = await browser.newContext(phone);
  const page = await openGame(context, url);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    return (await fetch(link.href)).json();
  });
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.orientation, "landscape");
  for (const icon of manifest.icons) {
    const size = await page.evaluate(async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      return `${image.naturalWidth}x${image.naturalHeight}`;
    }, icon.src);
    assert.equal(size, icon.sizes, icon.src);
  }
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  await waitReady(page);
  assert.equal((await dump(page)).scene, "Menu");
  await context.setOffline(false);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the page draws alike with WebGL and with the 2D canvas", async () => {
  for (const renderer of ["webgl", "2d"]) {
    const context = await browser.newContext(phone);
    const page = await openGame(context, url, `driver&ads=manual&seed=1&canvas=${renderer}`);
    assert.equal(await page.evaluate(() => page.renderer), renderer);
    await touch(page, "Play");
    await screenshot(page, `11-grid-${renderer}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  }
});

test("in auto mode the adverts load by themselves on the frames, with no thread", async () => {
  const context = await browser.newContext(phone);
  const page = await openGame(context, url, "driver&ads=auto&seed=1");
  // The network answers a load after a second and a half of the page's clock; the animation
  // frames take the answers in.
  await page.waitForFunction(() => page.command("dump").printed[0].ads.rewarded.state === "loaded",
                             null, { timeout: 20000 });
  // The menu's banner shows half a minute into the game.
  await command(page, "seconds 31");
  const banner = (await dump(page)).ads.banners[0];
  assert.ok(banner.shows > 0 && !banner.destroyed, `the menu's banner shows: ${JSON.stringify(banner)}`);
  await frames(page, 2);
  await screenshot(page, "12-menu-banner");
  assert.deepEqual(page.errors, []);
  await context.close();
});
