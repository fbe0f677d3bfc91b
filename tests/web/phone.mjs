// Skypop's browser build in a tab of any engine (engines.mjs): the site, the page, the game's
// state through the driver (page option `driver`), presses where things are drawn, and
// screenshots.

import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { siteHandler, listen } from "../../scripts/serve-web.mjs";
import { kWait, waitUntil } from "./engines.mjs";

export { phone } from "./engines.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const site = resolve(here, "../../build/web");
export const shots = resolve(here, "../../build/web-shots");

// Runs before the page's own scripts, in every load of a page opened with it: keeps the
// page's uncaught errors (WebDriver classic reports none).
function keepPageErrors() {
  window.pageErrors = [];
  window.addEventListener("error", (event) => window.pageErrors.push(event.message));
  window.addEventListener("unhandledrejection", (event) => window.pageErrors.push(String(event.reason)));
}

// The site on a port of its own, for the run. A page may come with a prelude: scripts run
// before the page's own in every load (every engine alike, as WebDriver classic has no
// scripts of that kind), in the page served under /prelude/N/ beside a copy of the site.
export async function startServer() {
  const files = siteHandler(site);
  const preludes = [];
  const server = createServer((request, response) => {
    const address = new URL(request.url, "http://x");
    const match = /^\/prelude\/(\d+)\/(.*)$/.exec(address.pathname);
    if (!match) return files(request, response);
    const [, number, file] = match;
    if (file === "" || file === "index.html") {
      // In the page itself, so that a copy a service worker keeps runs it too.
      const page = readFileSync(resolve(site, "index.html"), "utf8")
        .replace("<script", () => `<script>\n${preludes[number] ?? ""}\n</script>\n<script`);
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-cache" });
      return response.end(page);
    }
    request.url = `/${file}${address.search}`;
    return files(request, response);
  });
  await listen(server);
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    server,
    url,
    // The page's address with its options, and its prelude: functions, or [function, argument].
    page(options, prelude = []) {
      const scripts = [keepPageErrors, ...prelude].map((script) => {
        const [fn, arg] = Array.isArray(script) ? script : [script];
        return `(${fn})(${JSON.stringify(arg ?? null)});`;
      });
      preludes.push(scripts.join("\n"));
      return `${url}prelude/${preludes.length - 1}/?${options}`;
    },
    // Stops serving: the page's host is gone, as for a phone offline.
    stop() {
      server.close();
      server.closeAllConnections();
    },
  };
}

// Opens the game in `tab` and waits until it draws.
export async function openGame(tab, server, { options = "driver&ads=manual&seed=1", prelude = [] } = {}) {
  await tab.goto(server.page(options, prelude));
  await waitReady(tab);
  return tab;
}

// The game draws, and has stepped at least once: its first scene has opened.
export async function waitReady(tab) {
  await waitUntil(() => tab.evaluate(() => document.body.classList.contains("ready")), "the game to draw");
  await frames(tab);
}

// Waits until `fn` (run in the page with `arg`) holds.
export function waitFor(tab, fn, arg, what = `${fn}`, timeout = kWait) {
  return waitUntil(() => tab.evaluate(fn, arg), what, timeout);
}

// One driver command in the page; its printed objects, or a thrown error for a bad line.
export async function command(tab, line) {
  const reply = await tab.evaluate((l) => page.command(l), line);
  if (reply.error) throw new Error(`${line}: ${reply.error}`);
  return reply.printed;
}

export async function dump(tab) {
  return (await command(tab, "dump"))[0];
}

export async function frames(tab, count = 1) {
  // Two animation frames: the game has stepped at least once since.
  for (let i = 0; i < count; ++i) {
    await tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  }
}

// CSS pixels on the page of a field point (canvas units, 1920 x 1080).
async function cssOfField(tab, x, y) {
  const { canvas } = (await command(tab, "canvas"))[0];
  return [(canvas.left + x * canvas.scale) / canvas.pixelRatio,
          (canvas.top + y * canvas.scale) / canvas.pixelRatio];
}

// CSS pixels of a world point (x -12..12, y -6.75..6.75).
export async function cssOfWorld(tab, x, y) {
  return cssOfField(tab, 960 + x * 80, 540 - y * 80);
}

// The middle of the interface object NAME as drawn, and its size, in CSS pixels; waits (a
// bounded time) until it is in view, as a loaded machine may come to it a few frames late.
export async function placeOf(tab, name) {
  let reply;
  try {
    reply = await waitUntil(async () => {
      const r = await tab.evaluate((l) => page.command(l), `place ${name}`);
      return !r.error && r;
    }, `${name} in view`);
  } catch (error) {
    const { scene, frame } = await dump(tab);
    throw new Error(`${error.message} (scene ${scene}, frame ${frame}, ${await tab.evaluate(() => location.href)})`);
  }
  const { place } = reply.printed[0];
  const { canvas } = (await command(tab, "canvas"))[0];
  const [x, y] = await cssOfField(tab, place.x + place.w / 2, place.y + place.h / 2);
  const scale = canvas.scale / canvas.pixelRatio;
  return { x, y, width: place.w * scale, height: place.h * scale };
}

// A press (a touch, or the pointer where the engine has no touch) on the interface object NAME.
export async function press(tab, name) {
  const { x, y } = await placeOf(tab, name);
  await tab.press(x, y);
  await frames(tab);
}

// A fresh tab with the game open in level 1, reached by presses from the menu.
export async function openLevel1(tab, server, options) {
  await openGame(tab, server, options);
  await press(tab, "Play");
  await press(tab, "1");
  return tab;
}

export function tagged(state, tag) {
  return state.objects.filter((o) => o.tag === tag);
}

// Balloons whose middle is in view, clear of the level bar at the top and the power-ups at
// the bottom (a press there presses the button), lowest first (they have the longest to live).
export function balloonsInView(state) {
  return tagged(state, "Enemy")
    .filter((o) => o.sprite && o.sprite.startsWith("balloon_"))
    .filter((o) => o.x > -11 && o.x < 11 && o.y > -5 && o.y < 5)
    .sort((a, b) => a.y - b.y);
}

// The screenshot build/web-shots/ENGINE-NAME.png; its PNG bytes.
export async function screenshot(tab, name) {
  mkdirSync(shots, { recursive: true });
  const png = await tab.screenshot();
  writeFileSync(resolve(shots, `${tab.engine}-${name}.png`), png);
  return png;
}
