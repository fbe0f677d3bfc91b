// The game on a phone, in one engine (chromium.test.mjs, firefox.test.mjs, webkit.test.mjs):
// from the menu by presses into level 1, won by pressing its balloons, the stars and the saved
// progress through a reload, the sound held until the first press, a hidden tab pausing play,
// a still screen's rest, two fingers popping two balloons in one frame, presses beside small
// buttons, the back gesture, the phone held upright, storage refused, full or holding what
// cannot be read, no full-screen API, offline play, both ways of drawing, a WebGL context lost
// and restored, and the adverts of auto mode. Every test names its engine; a step an engine cannot take is
// said, with why, in the test's output ("ENGINE skips ...").

import assert from "node:assert/strict";
import { mkdirSync, readdirSync, rmSync } from "node:fs";
import { resolve } from "node:path";
import { after, afterEach, before, describe, test } from "node:test";

import { enginesWanted, phone, startEngine, waitUntil } from "./engines.mjs";
import {
  balloonsInView, command, cssOfWorld, dump, frames, openGame, openLevel1, placeOf, press,
  screenshot, shots, startServer, waitFor, waitReady,
} from "./phone.mjs";

// What an engine cannot do here, and why: the steps it skips.
const kCannot = {
  firefox: {
    touch: "Firefox has no touch emulation: its one mouse pointer presses one place at a time",
    portrait: "Firefox has no touch emulation, and the page asks only a phone (a coarse pointer) to turn",
    sound: "Firefox finds no sound device on a machine without one, so no audio context of it ever runs",
  },
  webkit: {
    touch: "WebKitGTK's WebDriver has no touch emulation: its one mouse pointer presses one place at a time",
    portrait: "WebKitGTK has no touch emulation, and the page asks only a phone (a coarse pointer) to turn",
  },
};

// Level 1 takes about a minute on a loaded machine.
const kTestTimeout = 5 * 60 * 1000;

function cannot(engine, step) {
  return kCannot[engine]?.[step];
}

function skipStep(t, engine, step, what) {
  t.diagnostic(`${engine} skips ${what}: ${cannot(engine, step)}`);
}

// --- Preludes: scripts run before the page's own (phone.mjs).

// Automation's presses count as the player's gestures in some engines, and others have no
// sound device to start: every new audio context is held suspended, as a phone's browser
// holds it, until the page resumes it; each resume the page asks for is noted, with whether a
// press's user activation was on. `interrupted`: held as Safari holds it after a call or
// another app came to the front, in a state of that name.
function soundWaitsForPress(interrupted) {
  const Native = window.AudioContext || window.webkitAudioContext;
  window.soundAsked = [];
  class Held extends Native {
    constructor(...args) {
      super(...args);
      this.suspend();
    }

    get state() {
      return interrupted && !window.soundAsked.length ? "interrupted" : super.state;
    }

    resume() {
      window.soundAsked.push(navigator.userActivation ? navigator.userActivation.isActive : null);
      return super.resume();
    }
  }
  window.AudioContext = Held;
  if (window.webkitAudioContext) window.webkitAudioContext = Held;
}

function storageRefused() {
  Object.defineProperty(window, "localStorage", {
    get() { throw new DOMException("The operation is insecure.", "SecurityError"); },
  });
}

// Storage fills up while `window.storageFull` holds: every write throws, as a full one does
// (and as Safari's private windows did), and is counted.
function storageFillsUp() {
  const setItem = Storage.prototype.setItem;
  window.storageFull = false;
  window.refusedWrites = 0;
  Storage.prototype.setItem = function (key, value) {
    if (window.storageFull && this === window.localStorage) {
      ++window.refusedWrites;
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    }
    return setItem.call(this, key, value);
  };
}

// A phone's browser without element full screen (an iPhone: `none`), or with only the
// prefixed call that returns nothing (older iPads: `prefixed`); the page is told its pointer
// is a finger, so that it asks.
function fullScreenOnly(kind) {
  const media = window.matchMedia.bind(window);
  window.matchMedia = (query) =>
    query === "(pointer: coarse)" ? { matches: true, media: query, addEventListener() {}, removeEventListener() {} }
                                  : media(query);
  delete Element.prototype.requestFullscreen;
  delete Element.prototype.webkitRequestFullscreen;
  window.fullScreenAsked = 0;
  if (kind === "prefixed") {
    let shown = null;
    Object.defineProperty(document, "webkitFullscreenElement", { configurable: true, get: () => shown });
    Element.prototype.webkitRequestFullscreen = function () {
      ++window.fullScreenAsked;
      shown = this;
    };
  }
}

async function setVisibility(tab, state) {
  await tab.evaluate((visibility) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => visibility });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => visibility === "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  }, state);
}

async function noticeOf(tab) {
  return tab.evaluate(() => {
    const notice = document.getElementById("notice");
    return { text: notice.textContent, shown: notice.classList.contains("shown") };
  });
}

function storedPrefs(tab) {
  return tab.evaluate(() => JSON.parse(localStorage.getItem("skypop.prefs")));
}

// A screenshot as colours: the mean of each cell of a grid over the page (16 x 8 unless
// `across` says how many cells across, half as many down), each [r, g, b].
async function colours(tab, png, across = 16) {
  return tab.evaluate(async ([base64, across]) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const cells = document.createElement("canvas");
    cells.width = across;
    cells.height = across / 2;
    const c = cells.getContext("2d");
    c.imageSmoothingQuality = "high";
    c.drawImage(image, 0, 0, cells.width, cells.height);
    const data = c.getImageData(0, 0, cells.width, cells.height).data;
    const out = [];
    for (let i = 0; i < data.length; i += 4) out.push([data[i], data[i + 1], data[i + 2]]);
    return out;
  }, [png.toString("base64"), across]);
}

function colourDistance(a, b) {
  let sum = 0;
  for (let i = 0; i < a.length; ++i) {
    for (let k = 0; k < 3; ++k) sum += Math.abs(a[i][k] - b[i][k]);
  }
  return sum / (a.length * 3);
}

// Taps the balloons in view until `done` holds of the state, or the time runs out. The game
// is held while a balloon is picked and pressed and steps a few frames between presses, so a
// slow machine loses no race with rising balloons (a lost level would put its panel's
// buttons under the next presses).
async function popUntil(tab, done, seconds = 90) {
  const deadline = Date.now() + seconds * 1000;
  assert.ok(await tab.evaluate(() => page.hold(true)));
  try {
    for (;;) {
      const state = await dump(tab);
      if (done(state)) return state;
      assert.ok(Date.now() < deadline, "the balloons were not popped in time");
      const balloon = balloonsInView(state)[0];
      if (balloon) {
        const [x, y] = await cssOfWorld(tab, balloon.x, balloon.y);
        await tab.press(x, y);
      }
      await command(tab, `frames ${balloon ? 2 : 10}`);
    }
  } finally {
    await tab.evaluate(() => page.hold(false));
  }
}

export function playIn(engine) {
  const wanted = enginesWanted().includes(engine);
  describe(`${engine}`, { skip: !wanted && `WEB_ENGINES=${process.env.WEB_ENGINES} leaves ${engine} out` }, () => {
    let browser;
    let server;
    const tabs = [];

    before(async () => {
      // Only this run's screenshots to look at; the other engines' files run beside this one.
      mkdirSync(shots, { recursive: true });
      for (const name of readdirSync(shots, { withFileTypes: true }).filter((f) => new RegExp(`^${engine}-\\d\\d-`).test(f.name))) {
        rmSync(resolve(shots, name.name));
      }
      server = await startServer();
      browser = await startEngine(engine);
    });

    // A test that failed leaves its tabs open (WebKitWebDriver holds one session at a time).
    afterEach(async () => {
      for (const tab of tabs.splice(0)) {
        await Promise.race([tab.close(), new Promise((done) => setTimeout(done, 30000))]).catch(() => {});
      }
    });

    after(async () => {
      await browser?.close();
      server?.stop();
    });

    // Each test names its engine, and fails rather than waits for ever.
    function play(name, options, fn) {
      if (typeof options === "function") [options, fn] = [{}, options];
      test(`[${engine}] ${name}`, { timeout: kTestTimeout, ...options }, fn);
    }

    // A fresh tab of its own for each test, closed at its end.
    async function newTab() {
      const tab = await browser.open();
      tabs.push(tab);
      return tab;
    }

    async function done(tab) {
      assert.deepEqual(await tab.errors(), [], "no errors in the page");
      tabs.splice(tabs.indexOf(tab), 1);
      await tab.close();
    }

    play(`the menu opens, level 1 is won by pressing its balloons, the sound waits for the first press, and a reload keeps what was earned`, async (t) => {
      const tab = await openGame(await newTab(), server, {
        prelude: [soundWaitsForPress],
      });
      let state = await dump(tab);
      assert.equal(state.scene, "Menu");
      await screenshot(tab, "01-menu");

      assert.notEqual(await tab.evaluate(() => page.audioState()), "running", "silent before a press");
      assert.deepEqual(await tab.evaluate(() => window.soundAsked), [], "no sound asked for before a press");
      await press(tab, "Play");
      const asked = await tab.evaluate(() => window.soundAsked);
      assert.ok(asked.length > 0 && asked.every((active) => active !== false),
                `the first press asks for the sound while it counts as the player's: ${asked}`);
      if (cannot(engine, "sound")) {
        skipStep(t, engine, "sound", "hearing the sound start");
      } else {
        await waitFor(tab, () => page.audioState() === "running", undefined, "the sound to start");
      }
      // The tune's clip is made in the page's idle time, its voice waiting until then.
      await waitFor(tab, () => {
        const v = page.voices();
        return v.waiting === 0 && v.looping === 1;
      }, undefined, "the tune to play");
      await screenshot(tab, "02-level-grid");
      await press(tab, "1");
      state = await dump(tab);
      assert.equal(state.scene, "Game");
      assert.equal(state.prefs.CurrentLevel, 1);

      state = await popUntil(tab, (s) => s.components.FinishWall.Pnlvictorius.inHierarchy);
      assert.equal(state.components.FinishWall.clickCount, 10);
      await frames(tab, 3);
      await screenshot(tab, "03-level-1-won");
      state = await dump(tab);
      const stars = ["star1", "star2", "star3"].map((s) => state.components.LevelsUp[s].image);
      assert.equal(stars[0], "star_lit", `the victory panel lights its stars: ${stars}`);
      assert.equal(state.prefs.MaxLevel, 2);
      assert.ok(state.prefs.Coin > 0, "popping level 1's balloons paid coins");
      const earned = { Coin: state.prefs.Coin, MaxLevel: state.prefs.MaxLevel, img1: state.prefs.img1 };
      assert.ok(earned.img1 >= 1, "the level's stars are stored");

      await tab.reload();
      await waitReady(tab);
      state = await dump(tab);
      assert.equal(state.scene, "Menu");
      assert.deepEqual({ Coin: state.prefs.Coin, MaxLevel: state.prefs.MaxLevel, img1: state.prefs.img1 }, earned);
      await press(tab, "Play");
      await screenshot(tab, "04-grid-after-reload");
      await press(tab, "2");
      state = await dump(tab);
      assert.equal(state.scene, "Game", "level 2 is unlocked after the reload");
      assert.equal(state.prefs.CurrentLevel, 2);
      await done(tab);
    });

    play(`sound that Safari holds interrupted starts again at a press`, async () => {
      const tab = await openGame(await newTab(), server, { prelude: [[soundWaitsForPress, true]] });
      assert.equal(await tab.evaluate(() => page.audioState()), "interrupted");
      await press(tab, "Play");
      assert.ok((await tab.evaluate(() => window.soundAsked)).length > 0, "the press asks for the sound");
      await done(tab);
    });

    play(`a hidden tab pauses a running level, and coming back resumes nothing by itself`, async () => {
      const tab = await openLevel1(await newTab(), server);
      await frames(tab, 5);
      assert.equal((await dump(tab)).components.Spawner.gameState, true);

      // A tab under automation is never hidden (nor a minimised window), so the page is told
      // as a browser tells it when another tab comes to the front: its visibility turns hidden.
      await setVisibility(tab, "hidden");
      assert.equal((await dump(tab)).components.Spawner.gameState, false, "hidden, play is paused");
      await screenshot(tab, "05-paused-while-hidden");

      await setVisibility(tab, "visible");
      await frames(tab, 5);
      assert.equal((await dump(tab)).components.Spawner.gameState, false, "back, it stays paused");
      await screenshot(tab, "06-paused-after-hidden");
      await done(tab);
    });

    play(`on a still screen the page rests, and what wakes it finds the game at real time's pace`, async () => {
      const tab = await openGame(await newTab(), server);
      // A driver command wakes the page as a press does, before it reaches the game.
      const clock = () => tab.evaluate(() => [performance.now(), page.command("dump").printed[0].frame]);
      const [t0, f0] = await clock();
      await new Promise((done) => setTimeout(done, 3000));  // the title stands still
      const [t1, f1] = await clock();
      // Within a tenth: a slow browser's animation frames each catch up a few frames at most,
      // where a rest not caught up falls behind by half.
      const owed = ((t1 - t0) / 1000) * 60;
      assert.ok(Math.abs(f1 - f0 - owed) <= owed / 10,
                `${f1 - f0} frames stepped in ${owed.toFixed(0)} frames' time`);
      await done(tab);
    });

    play(`two fingers on two balloons pop both in one frame`, { skip: cannot(engine, "touch") }, async () => {
      const tab = await openLevel1(await newTab(), server);
      await waitFor(tab, () => page.command("dump").printed[0].objects.filter(
        (o) => o.tag === "Enemy" && o.x > -11 && o.x < 11 && o.y > -5 && o.y < 5).length >= 2,
                    undefined, "two balloons in view");
      assert.ok(await tab.evaluate(() => page.hold(true)));
      const state = await dump(tab);
      const [a, b] = balloonsInView(state);
      const points = [];
      for (const balloon of [a, b]) {
        const [x, y] = await cssOfWorld(tab, balloon.x, balloon.y);
        points.push({ x, y });
      }
      await tab.pressTogether(points);
      await command(tab, "frames 1");
      const later = await dump(tab);
      assert.equal(later.frame, state.frame + 1);
      const left = new Set(later.objects.map((o) => o.id));
      assert.ok(!left.has(a.id) && !left.has(b.id), "both balloons are gone after one frame");
      assert.equal(later.components.FinishWall.clickCount, state.components.FinishWall.clickCount + 2);
      await tab.evaluate(() => page.hold(false));
      await frames(tab, 2);
      await screenshot(tab, "07-two-fingers");
      await done(tab);
    });

    play(`a press beside a small button, within a finger's size, still reaches it`, async () => {
      const tab = await openLevel1(await newTab(), server);
      const pause = await placeOf(tab, "Pause");
      assert.ok(pause.height < 48, `the pause button is drawn ${pause.height} CSS pixels high`);
      await tab.press(pause.x, pause.y + pause.height / 2 + 4);
      await frames(tab);
      assert.equal((await dump(tab)).components.Spawner.gameState, false);
      await done(tab);
    });

    play(`the back gesture reaches the game: in a level it asks before quitting`, async () => {
      const tab = await openLevel1(await newTab(), server);
      await tab.back();
      await waitFor(tab, () => page.command("dump").printed[0].components.MenuManager.PnlGameClose.inHierarchy,
                    undefined, "the quit question");
      assert.equal((await dump(tab)).scene, "Game", "the page stays");
      await screenshot(tab, "08-back-asks");
      await done(tab);
    });

    // On the main menu back closes what is open, then asks before quitting, and a back while
    // that question is open leaves the page for the one before it.
    play(`on the main menu a back while the quit question is open leaves the page`, async () => {
      const tab = await newTab();
      // A page every engine shows as a page (Firefox offers a manifest for download instead).
      const before = `${server.url}icons/icon-192.png`;
      await tab.goto(before);
      await openGame(tab, server);
      await press(tab, "Settings");  // the first press sets the trap that takes the back gesture
      const showing = (name) => page.command("dump").printed[0].components.MainMenuManager[name].inHierarchy;
      await tab.back();
      await waitFor(tab, showing, "pnlMain", "the main panel again");
      await tab.back();
      await waitFor(tab, showing, "PnlGameClose", "the quit question");
      assert.equal((await dump(tab)).scene, "Menu", "the page stays while it asks");
      await screenshot(tab, "08b-menu-back-asks");
      await tab.back();
      await waitFor(tab, (address) => location.href === address, before, "the page before the game");
      await done(tab);
    });

    play(`held upright, the phone shows only the request to turn it, and play pauses`, { skip: cannot(engine, "portrait") }, async () => {
      const tab = await openLevel1(await newTab(), server);
      await tab.resize(293, 802);
      await waitFor(tab, () => getComputedStyle(document.getElementById("turn")).display === "flex",
                    undefined, "the request to turn the phone");
      await frames(tab, 2);
      assert.equal((await dump(tab)).components.Spawner.gameState, false);
      await screenshot(tab, "09-portrait");
      await tab.resize(phone.viewport.width, phone.viewport.height);
      await frames(tab, 2);
      assert.equal(await tab.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "none");
      await done(tab);
    });

    play(`with the browser's storage refused the player is told once and the game goes on`, async () => {
      const tab = await openGame(await newTab(), server, { prelude: [storageRefused] });
      const notice = await noticeOf(tab);
      assert.match(notice.text, /keeps no saved progress/);
      assert.ok(notice.shown);
      await press(tab, "Play");
      await press(tab, "1");
      const state = await dump(tab);
      assert.equal(state.scene, "Game");
      assert.equal(state.prefs.CurrentLevel, 1, "the store goes on in memory");
      await screenshot(tab, "10-storage-refused");
      await done(tab);
    });

    play(`with the storage full the player is told once, and the frame's changes are written once there is room`, async () => {
      const tab = await openGame(await newTab(), server, { prelude: [storageFillsUp] });
      assert.equal((await storedPrefs(tab)).Coin, 0, "the first run's values are stored");
      await tab.evaluate(() => { window.storageFull = true; });
      await command(tab, "prefs set Coin int 77");
      await command(tab, "frames 1");
      const notice = await noticeOf(tab);
      assert.match(notice.text, /cannot be saved/);
      assert.ok(notice.shown);
      assert.equal((await storedPrefs(tab)).Coin, 0, "a refused write stores nothing");
      const refused = await tab.evaluate(() => window.refusedWrites);
      assert.ok(refused >= 1);
      await command(tab, "frames 3");
      assert.ok(await tab.evaluate(() => window.refusedWrites) >= refused + 3, "every frame tries again");
      await screenshot(tab, "11-storage-full");

      await tab.evaluate(() => { window.storageFull = false; });
      await command(tab, "frames 1");
      assert.equal((await storedPrefs(tab)).Coin, 77, "with room again, the refused change is stored");
      await command(tab, "prefs set Coin int 78");
      await command(tab, "frames 1");
      assert.equal((await storedPrefs(tab)).Coin, 78);
      await done(tab);
    });

    play(`a saved text that cannot be read is kept aside in a slot of its own and a new game begins`, async () => {
      const tab = await openGame(await newTab(), server);
      assert.ok(await tab.evaluate(() => page.hold(true)), "no frame writes over what the test stores");
      await tab.evaluate(() => {
        localStorage.setItem("skypop.prefs", '{"Coin": 900, "MaxLevel": ');
        localStorage.setItem("skypop.prefs.unreadable.1", "kept aside before");
      });
      await tab.reload();
      await waitReady(tab);
      const slots = await tab.evaluate(() => [1, 2, 3].map((n) => localStorage.getItem(`skypop.prefs.unreadable.${n}`)));
      assert.deepEqual(slots, ["kept aside before", '{"Coin": 900, "MaxLevel": ', null],
                       "the unreadable text goes to the first free slot, and the older one stays");
      const notice = await noticeOf(tab);
      assert.match(notice.text, /could not be read; it is kept aside .* as skypop\.prefs\.unreadable\.2/);
      assert.ok(notice.shown);
      const state = await dump(tab);
      assert.equal(state.prefs.MaxLevel, 1, "a new game begins");
      assert.equal((await storedPrefs(tab)).MaxLevel, 1, "and is stored");
      await screenshot(tab, "12-unreadable-kept-aside");
      await done(tab);
    });

    for (const kind of ["none", "prefixed"]) {
      play(`a phone with ${kind === "none" ? "no full-screen API" : "only the prefixed full-screen call"} plays on from the first press`, async () => {
        const tab = await openGame(await newTab(), server, { prelude: [[fullScreenOnly, kind]] });
        await press(tab, "Play");
        await press(tab, "1");
        assert.equal((await dump(tab)).scene, "Game");
        assert.equal(await tab.evaluate(() => window.fullScreenAsked), kind === "prefixed" ? 1 : 0);
        await done(tab);
      });
    }

    play(`installable: a manifest with its icons, and after the first visit it plays offline`, async () => {
      // A server of its own, to be stopped: the page's host gone is a phone offline.
      const own = await startServer();
      try {
        const tab = await openGame(await newTab(), own);
        const manifest = await tab.evaluate(async () => {
          const link = document.querySelector('link[rel="manifest"]');
          return (await fetch(link.href)).json();
        });
        assert.equal(manifest.display, "fullscreen");
        assert.equal(manifest.orientation, "landscape");
        for (const icon of manifest.icons) {
          const size = await tab.evaluate(async (src) => {
            const image = new Image();
            image.src = src;
            await image.decode();
            return `${image.naturalWidth}x${image.naturalHeight}`;
          }, icon.src);
          assert.equal(size, icon.sizes, icon.src);
        }
        await tab.evaluate(() => navigator.serviceWorker.ready.then(() => true));
        own.stop();
        await tab.reload();
        await waitReady(tab);
        assert.equal((await dump(tab)).scene, "Menu");
        await done(tab);
      } finally {
        own.stop();
      }
    });

    // The level grid's title, on its badge (which nothing moving crosses), as cells of about 13
    // x 12 CSS pixels: its text missing or drawn wrong by one of the two shows as cells of
    // another colour.
    play(`the page draws alike with WebGL and with the 2D canvas`, async () => {
      const drawn = {};
      let badge;
      for (const renderer of ["webgl", "2d"]) {
        const tab = await openGame(await newTab(), server, { options: `driver&ads=manual&seed=1&canvas=${renderer}` });
        assert.equal(await tab.evaluate(() => page.renderer), renderer);
        await press(tab, "Play");
        badge = await placeOf(tab, "Levels badge");
        const size = await tab.evaluate(() => [innerWidth, innerHeight]);
        // Drawn from the finished pictures, not their rough copies.
        await waitUntil(() => tab.evaluate(() => page.resting()), "the grid at rest");
        drawn[renderer] = (await colours(tab, await screenshot(tab, `13-grid-${renderer}`), 64)).filter((cell, i) => {
          const x = ((i % 64) + 0.5) * (size[0] / 64), y = (Math.floor(i / 64) + 0.5) * (size[1] / 32);
          return Math.abs(x - badge.x) < badge.width * 0.4 && Math.abs(y - badge.y) < badge.height * 0.35;
        });
        await done(tab);
      }
      assert.ok(drawn.webgl.length >= 20, `${drawn.webgl.length} cells on the badge`);
      const apart = drawn.webgl.map((cell, i) => Math.max(...cell.map((v, k) => Math.abs(v - drawn["2d"][i][k]))));
      const worst = Math.max(...apart);
      assert.ok(worst <= 6, `the two drawings of the title differ by up to ${worst} in a cell`);
    });

    play(`after its WebGL context is lost and restored the game draws again`, async () => {
      const tab = await openGame(await newTab(), server);
      assert.equal(await tab.evaluate(() => page.renderer), "webgl");
      await press(tab, "Play");
      await frames(tab, 3);
      const before = await colours(tab, await screenshot(tab, "14-before-context-loss"));

      await tab.evaluate(() => {
        const canvas = document.getElementById("game");
        window.contextEvents = [];
        for (const type of ["webglcontextlost", "webglcontextrestored"]) {
          canvas.addEventListener(type, () => window.contextEvents.push(type));
        }
        window.loseContext = canvas.getContext("webgl").getExtension("WEBGL_lose_context");
        window.loseContext.loseContext();
      });
      await waitFor(tab, () => window.contextEvents.includes("webglcontextlost"), undefined, "the context lost");
      const lostAt = (await dump(tab)).frame;
      await frames(tab, 5);
      assert.ok((await dump(tab)).frame > lostAt, "the game goes on stepping without its context");

      await tab.evaluate(() => window.loseContext.restoreContext());
      await waitFor(tab, () => window.contextEvents.includes("webglcontextrestored"), undefined, "the context back");
      await frames(tab, 3);
      const again = await colours(tab, await screenshot(tab, "15-after-context-restored"));
      const distance = colourDistance(before, again);
      assert.ok(distance < 6, `the level grid is drawn as before the loss (mean difference ${distance.toFixed(1)} of 255)`);
      await done(tab);
    });

    play(`in auto mode the adverts load by themselves on the frames, with no thread`, async () => {
      const tab = await openGame(await newTab(), server, { options: "driver&ads=auto&seed=1" });
      // The network answers a load after a second and a half of the page's clock; the animation
      // frames take the answers in.
      await waitFor(tab, () => page.command("dump").printed[0].ads.rewarded.state === "loaded",
                    undefined, "the rewarded video loaded");
      // The menu's banner shows half a minute into the game.
      await command(tab, "seconds 31");
      const banner = (await dump(tab)).ads.banners[0];
      assert.ok(banner.shows > 0 && !banner.destroyed, `the menu's banner shows: ${JSON.stringify(banner)}`);
      await frames(tab, 2);
      await screenshot(tab, "16-menu-banner");
      await done(tab);
    });
  });
}
