// On a phone held across, what a player reads and presses: no text of any screen is drawn
// under 11 CSS px, the advert's close X takes a press 20 CSS px from its middle, the notice of
// a refused storage leaves the title's buttons clear; and a tablet held upright plays instead
// of being told to turn. In Chromium, with a phone's emulation.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { enginesWanted, startEngine } from "./engines.mjs";
import { command, dump, frames, openGame, placeOf, screenshot, startServer } from "./phone.mjs";

let browser;
let server;

// Every text the page draws goes through the 2D context's fillText in its own font: this
// keeps the size of each, in CSS px, from the page's first frame on (a prelude, phone.mjs).
function measureTexts() {
  window.textSizes = [];
  const fill = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
    const px = Number(/(\d+(\.\d+)?)px/.exec(this.font)?.[1]);
    window.textSizes.push({ text, css: px / window.devicePixelRatio });
    return fill.call(this, text, ...rest);
  };
}

function storageRefused() {
  Object.defineProperty(window, "localStorage", {
    get() { throw new DOMException("The operation is insecure.", "SecurityError"); },
  });
}

// CSS px on the page of a canvas point (1920 x 1080 units).
async function cssOf(page, x, y) {
  const { canvas } = (await command(page, "canvas"))[0];
  return [(canvas.left + x * canvas.scale) / canvas.pixelRatio, (canvas.top + y * canvas.scale) / canvas.pixelRatio];
}

async function run(page, lines) {
  for (const line of lines) {
    await command(page, line);
    await frames(page, 2);
  }
}

describe("chromium", { skip: !enginesWanted().includes("chromium") && "WEB_ENGINES leaves chromium out" }, () => {
  before(async () => {
    server = await startServer();
    browser = await startEngine("chromium");
  });

  after(async () => {
    await browser?.close();
    server?.stop();
  });

  test("[chromium] on a phone held across no text of any screen is smaller than 11 CSS px", async () => {
    const page = await openGame(await browser.open(), server, { prelude: [measureTexts] });
    await run(page, [
      "prefs set Rewarded int 1", "ads fill all", "click Play", "click 5", "click Levels next",
      "click Levels back", "click Shop", "click Bomb x5", "click Shop next", "click Shop back",
      "click Inventory", "click Inventory next", "ads fill rewarded", "click btnreklam",
      "ads reward coins 10", "ads close",
    ]);
    const paid = (await dump(page)).prefs.Coin;
    await run(page, [
      "click Inventory back", "click Endless", "click Endless back",
      "click Help", "seconds 1", "click Settings back", "click Quit", "click Stay",
      "load Game", "ads fill all", "seconds 1", "click Pause", "click Resume",
      "set FinishWall.count 9", "seconds 8", "load Endless-Scene", "ads fill all", "seconds 2",
      "click Pause", "click Resume", "seconds 180",
    ]);
    assert.equal((await dump(page)).ads.onScreen, "interstitial");
    const sizes = await page.evaluate(() => window.textSizes);
    const texts = new Set(sizes.map((s) => s.text));
    for (const seen of ["Skypop", "You need 1000 more coins", "LEVEL", "TIME", "BEST", "Ad", "Paused", "Game over"]) {
      assert.ok(texts.has(seen), `"${seen}" was drawn`);
    }
    assert.ok(texts.has(`You earned ${paid} coins`), `the video's ${paid} coins are told`);
    const smallest = sizes.reduce((a, b) => (b.css < a.css ? b : a));
    assert.ok(smallest.css >= 11, `"${smallest.text}" is drawn at ${smallest.css.toFixed(1)} CSS px`);
    await screenshot(page, "answers-interstitial");
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  test("[chromium] the advert's close X takes a press 20 CSS px from its middle", async () => {
    for (const [dx, dy] of [[20, 0], [-20, 0], [0, 20], [0, -20]]) {
      const page = await openGame(await browser.open(), server);
      await run(page, ["load Endless-Scene", "ads fill all", "seconds 181"]);
      assert.equal((await dump(page)).ads.onScreen, "interstitial");
      const [x, y] = await cssOf(page, 1500, 215);  // the X's middle (view/AdOverlay.cpp)
      await page.press(x + dx, y + dy);
      await frames(page, 2);
      assert.equal((await dump(page)).ads.onScreen, null, `a press ${dx},${dy} CSS px from the X`);
      await page.close();
    }
  });

  test("[chromium] the notice of a refused storage leaves the title's buttons clear", async () => {
    const page = await openGame(await browser.open(), server, { prelude: [storageRefused] });
    const box = await page.page.locator("#notice.shown").boundingBox();
    assert.ok(box, "the notice shows");
    for (const name of ["Settings", "Quit", "Help", "Play"]) {
      const b = await placeOf(page, name);
      const apart = box.x + box.width <= b.x - b.width / 2 || b.x + b.width / 2 <= box.x ||
        box.y + box.height <= b.y - b.height / 2 || b.y + b.height / 2 <= box.y;
      assert.ok(apart, `the notice covers ${name}`);
    }
    await screenshot(page, "answers-storage-notice");
    await page.close();
  });

  test("[chromium] a tablet held upright plays, a phone held upright is asked to turn", async () => {
    for (const [width, height, plays] of [[768, 1024, true], [393, 851, false]]) {
      const page = await browser.open();
      await page.resize(height, width);
      await openGame(page, server);
      await run(page, ["load Game", "seconds 1"]);
      await page.resize(width, height);
      await frames(page, 2);
      await run(page, ["seconds 1"]);
      const turn = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
      assert.equal(turn, plays ? "none" : "flex", `${width}x${height}`);
      assert.equal((await dump(page)).components.Spawner.gameState, plays, `${width}x${height}`);
      if (plays) await screenshot(page, "answers-tablet-upright");
      assert.deepEqual(await page.errors(), []);
      await page.close();
    }
  });
});
