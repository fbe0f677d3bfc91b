// Skypop's browser build in Debian's Chromium, emulating a phone held across (Pixel 5 in
// landscape, touch, three device pixels to a CSS pixel): the page, the game's state through
// the driver (page option `driver`), touches where things are drawn, and screenshots.

import { mkdirSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { chromium, devices } from "playwright-core";

import { serve } from "../../scripts/serve-web.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const site = resolve(here, "../../build/web");
export const shots = resolve(here, "../../build/web-shots");
export const phone = { ...devices["Pixel 5 landscape"], deviceScaleFactor: 3 };

// Debian's Chromium, headless. Playwright starts it with background networking off and,
// unless asked for the sandbox, with --no-sandbox: the sandbox needs a user namespace that a
// root CI run lacks, so it is asked for only when not running as root.
export async function launch() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    chromiumSandbox: process.getuid?.() !== 0,
  });
}

// Playwright's scripts in the page count as the player's gestures, so Chromium lets sound
// start before any touch. This holds every new audio context suspended, as a phone's browser
// does, until the page resumes it on a touch.
export async function soundWaitsForTouch(context) {
  await context.addInitScript(() => {
    const Native = window.AudioContext;
    window.AudioContext = class extends Native {
      constructor(...args) {
        super(...args);
        this.suspend();
      }
    };
  });
}

// The site on a port of its own, for the run.
export async function startServer() {
  const server = await serve(site);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Opens the game and waits until it draws. Errors in the page fail the test that reads them.
export async function openGame(context, url, options = "driver&ads=manual&seed=1") {
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  await page.goto(`${url}?${options}`);
  await waitReady(page);
  return page;
}

// The game draws, and has stepped at least once: its first scene has opened.
export async function waitReady(page) {
  await page.waitForFunction(() => document.body.classList.contains("ready"));
  await frames(page);
}

// One driver command in the page; its printed objects, or a thrown error for a bad line.
export async function command(page, line) {
  const reply = await page.evaluate((l) => page.command(l), line);
  if (reply.error) throw new Error(`${line}: ${reply.error}`);
  return reply.printed;
}

export async function dump(page) {
  return (await command(page, "dump"))[0];
}

export async function frames(page, count = 1) {
  // Two animation frames: the game has stepped at least once since.
  for (let i = 0; i < count; ++i) {
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  }
}

// CSS pixels on the page of a field point (canvas units, 1920 x 1080).
async function cssOfField(page, x, y) {
  const { canvas } = (await command(page, "canvas"))[0];
  return [(canvas.left + x * canvas.scale) / canvas.pixelRatio,
          (canvas.top + y * canvas.scale) / canvas.pixelRatio];
}

// CSS pixels of a world point (x -12..12, y -6.75..6.75).
export async function cssOfWorld(page, x, y) {
  return cssOfField(page, 960 + x * 80, 540 - y * 80);
}

// The middle of the interface object NAME as drawn, and its size, in CSS pixels.
export async function placeOf(page, name) {
  const { place } = (await command(page, `place ${name}`))[0];
  const { canvas } = (await command(page, "canvas"))[0];
  const [x, y] = await cssOfField(page, place.x + place.w / 2, place.y + place.h / 2);
  const scale = canvas.scale / canvas.pixelRatio;
  return { x, y, width: place.w * scale, height: place.h * scale };
}

export async function touch(page, name) {
  const { x, y } = await placeOf(page, name);
  await page.touchscreen.tap(x, y);
  await frames(page);
}

// A fresh phone with the game open in level 1, reached by touch from the menu.
export async function openLevel1(browser, url, options) {
  const context = await browser.newContext(phone);
  const page = await openGame(context, url, options);
  await touch(page, "Play");
  await touch(page, "1");
  return { context, page };
}

export function tagged(state, tag) {
  return state.objects.filter((o) => o.tag === tag);
}

// Balloons whose middle is in view, clear of the level bar at the top and the power-ups at
// the bottom (a touch there presses the button), lowest first (they have the longest to live).
export function balloonsInView(state) {
  return tagged(state, "Enemy")
    .filter((o) => o.sprite && o.sprite.startsWith("balloon_"))
    .filter((o) => o.x > -11 && o.x < 11 && o.y > -5 && o.y < 5)
    .sort((a, b) => a.y - b.y);
}

export async function screenshot(page, name) {
  mkdirSync(shots, { recursive: true });
  const path = resolve(shots, `${name}.png`);
  await page.screenshot({ path });
  return path;
}
