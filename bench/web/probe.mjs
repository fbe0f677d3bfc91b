// What the bench watches inside the page: every drawing the game hands the page (page.begin,
// page.end), every picture it uploads (page.keep), the frames the browser calls long (its
// long-animation-frame entries), and a tap on Play once the menu shows, as a finger gives it.

// Runs in the page before its scripts. `tap`: where Play is, in CSS pixels, and how long after
// the menu's first drawing it is tapped (null: no tap).
function watchPage(tap) {
  const probe = { draws: [], keeps: 0, long: [], tapAt: null, gridAt: null, firstDrawn: null, startedAt: null };
  window.probe = probe;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) probe.long.push({ start: e.startTime, duration: e.duration });
  }).observe({ type: "long-animation-frame", buffered: true });

  function tapPlay() {
    const canvas = document.getElementById("game");
    const touch = (type) => canvas.dispatchEvent(new PointerEvent(type, {
      pointerId: 7, pointerType: "touch", isPrimary: true, clientX: tap.x, clientY: tap.y,
      bubbles: true, cancelable: true,
    }));
    // A finger lands when it lands: a busy page takes the press late, and that wait counts.
    probe.tapAt = probe.firstDrawn + tap.after;
    touch("pointerdown");
    touch("pointerup");
  }

  document.addEventListener("DOMContentLoaded", () => {
    /* global page */
    const { begin, end, keep, keepText, runtimeInitialized } = page;
    // The game's code has loaded and run its start (main: the sounds made, the menu built).
    page.runtimeInitialized = () => {
      probe.startedAt = performance.now();
      return runtimeInitialized();
    };
    let gridDrawn = false;
    page.begin = (...args) => {
      gridDrawn = false;
      return begin(...args);
    };
    // The level grid's pages are titled "Levels 1 – 21" and so on: the first drawing of the
    // grid makes that text.
    page.keepText = (value, ...args) => {
      const made = keepText(value, ...args);
      if (made && /^Levels \d/.test(value)) gridDrawn = true;
      return made;
    };
    page.keep = (...args) => {
      ++probe.keeps;
      return keep(...args);
    };
    page.end = (items) => {
      const result = end(items);
      const now = performance.now();
      probe.draws.push(now);
      if (probe.firstDrawn === null) {
        probe.firstDrawn = now;
        if (tap) setTimeout(tapPlay, tap.after);
      }
      if (gridDrawn && probe.tapAt !== null && probe.gridAt === null) probe.gridAt = now;
      return result;
    };
  });
}

export async function watch(context, tap = null) {
  await context.addInitScript(watchPage, tap);
}

// Waits until the level grid has been drawn after the tap, asking the page through the DevTools
// protocol with an expression of a few bytes: Playwright's own waiting first puts its large
// script into the page, and compiling it (about 80 ms with the CPU slowed 4x) fell within the
// game's start, where a player's page runs no such thing.
export async function gridDrawn(page, timeout) {
  const cdp = await page.context().newCDPSession(page);
  const until = Date.now() + timeout;
  const drawn = async () => (await cdp.send("Runtime.evaluate", {
    expression: "!!(window.probe && window.probe.gridAt !== null)", returnByValue: true,
  })).result.value;
  while (!(await drawn())) {
    if (Date.now() > until) throw new Error("the level grid was not drawn");
    await new Promise((done) => setTimeout(done, 100));
  }
  await cdp.detach();
}

export async function probed(page) {
  return page.evaluate(() => window.probe);
}

// When the page's files had come, in ms from the navigation: {"skypop.wasm": ms, ...}.
export async function arrivals(page) {
  return page.evaluate(() => Object.fromEntries(performance.getEntriesByType("resource")
    .map((entry) => [new URL(entry.name).pathname.replace(/^.*\//, ""), entry.responseEnd])));
}

// The main thread's task time (ms) and the page's drawings over `seconds` of the page left
// alone.
export async function idle(page, seconds = 2) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const taskTime = async () =>
    (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const draws = async () => page.evaluate(() => (window.probe ? window.probe.draws.length : 0));
  const [t0, d0] = [await taskTime(), await draws()];
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const [t1, d1] = [await taskTime(), await draws()];
  await cdp.detach();
  return { taskMs: ((t1 - t0) * 1000) / seconds, draws: (d1 - d0) / seconds };
}

// Waits until the page has made no drawing for a second and runs no animation of its own (its
// CSS), `limit` ms at most: the screen no longer changes. The ms from the call to its last change.
export async function settled(page, limit = 15000) {
  const start = await page.evaluate(() => performance.now());
  const rest = await page.waitForFunction((since) => {
    const now = performance.now();
    const watch = window.settling ?? (window.settling = { movedAt: since });
    if (document.getAnimations().some((a) => a.playState === "running")) watch.movedAt = now;
    const draws = window.probe ? window.probe.draws : [];
    const changedAt = Math.max(watch.movedAt, draws.length ? draws[draws.length - 1] : since);
    if (now - changedAt < 1000) return null;
    delete window.settling;
    return { ms: changedAt - since };
  }, start, { timeout: limit, polling: 100 });
  return (await rest.jsonValue()).ms;
}
