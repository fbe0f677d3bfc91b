// The three browser engines a phone's player meets, each driven from Debian's own build and
// behind one face, a tab: Chromium through Playwright with a phone's emulation (Pixel 5 held
// across, touch, three device pixels to a CSS pixel); Firefox ESR through Puppeteer over
// WebDriver BiDi; WebKitGTK through its WebDriver (WebKitWebDriver) with selenium-webdriver.
// Firefox and WebKit have no touch emulation: they open a landscape window of a phone's size
// (844 x 390 CSS pixels) and press with the mouse pointer. Both run in an Xvfb of their own:
// headless Firefox has no WebGL, and WebKitGTK needs a display.

import { spawn } from "node:child_process";
import { createServer } from "node:net";
import { constants } from "node:os";

import { chromium, devices } from "playwright-core";
import puppeteer from "puppeteer-core";
import { Builder, Origin } from "selenium-webdriver";

export const kEngines = ["chromium", "firefox", "webkit"];

// The engines to run: WEB_ENGINES=firefox (or a comma-separated list) runs only those.
export function enginesWanted() {
  const wanted = (process.env.WEB_ENGINES || kEngines.join(",")).split(",").map((e) => e.trim());
  for (const engine of wanted) {
    if (!kEngines.includes(engine)) throw new Error(`WEB_ENGINES: no engine '${engine}' (${kEngines})`);
  }
  return wanted;
}

export const phone = { ...devices["Pixel 5 landscape"], deviceScaleFactor: 3 };
export const kWindow = { width: 844, height: 390 };

// A run stopped by a signal ends as by an exit, so that the X servers and drivers it started
// (ended on exit) do not outlive it.
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  process.once(signal, () => process.exit(128 + constants.signals[signal]));
}

// A bounded wait on what a page shows: long enough for a machine loaded by other builds.
export const kWait = 60000;

// Polls `probe` (async, truthy when done) until it holds or `timeout` ms pass.
export async function waitUntil(probe, what, timeout = kWait) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

// An X server on a display of its own: Xvfb picks a free number and says which.
async function startXvfb() {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                     { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  let said = "";
  let stderr = "";
  xvfb.stderr.on("data", (data) => { stderr += data; });
  const display = await new Promise((done, failed) => {
    xvfb.stdio[3].on("data", (data) => {
      said += data;
      if (said.includes("\n")) done(`:${said.trim()}`);
    });
    xvfb.once("exit", (code) => failed(new Error(`Xvfb ended (${code}): ${stderr}`)));
    xvfb.once("error", failed);
  });
  // Not left running when the test process ends early.
  const stop = () => xvfb.kill();
  process.once("exit", stop);
  return { display, stop };
}

async function freePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

// --- Chromium: Playwright's own face, with touch.
async function startChromium() {
  // Playwright starts it with background networking off and, unless asked for the sandbox,
  // with --no-sandbox: the sandbox needs a user namespace that a root CI run lacks.
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    chromiumSandbox: process.getuid?.() !== 0,
  });
  return {
    name: "chromium",
    browser,
    async open() {
      const context = await browser.newContext(phone);
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      return {
        engine: "chromium",
        page,
        context,
        goto: (url) => page.goto(url),
        reload: () => page.reload(),
        back: () => page.goBack(),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        press: (x, y) => page.touchscreen.tap(x, y),
        async pressTogether(points) {
          const cdp = await context.newCDPSession(page);
          const touchPoints = points.map(({ x, y }, id) => ({ x, y, id }));
          await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints });
          await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        },
        resize: (width, height) => page.setViewportSize({ width, height }),
        screenshot: () => page.screenshot(),
        errors: async () => errors,
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// --- Firefox: Puppeteer over WebDriver BiDi, a fresh user context for every tab.
async function startFirefox() {
  const xvfb = await startXvfb();
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: "firefox",
      executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
      headless: false,
      defaultViewport: kWindow,
      env: { ...process.env, DISPLAY: xvfb.display },
    });
  } catch (error) {
    xvfb.stop();
    throw error;
  }
  return {
    name: "firefox",
    async open() {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(kWindow);
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      return {
        engine: "firefox",
        page,
        goto: (url) => page.goto(url),
        reload: () => page.reload(),
        back: () => page.goBack(),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        press: (x, y) => page.mouse.click(x, y),
        pressTogether: null,
        resize: (width, height) => page.setViewport({ width, height }),
        screenshot: () => page.screenshot(),
        errors: async () => errors,
        close: () => context.close(),
      };
    },
    async close() {
      await browser.close();
      xvfb.stop();
    },
  };
}

// --- WebKit: WebKitWebDriver, a private MiniBrowser session for every tab. Its web process
// crashes on WebGL under Xvfb in a virtual machine unless the DMA-BUF renderer is off (a fault
// of the machine, not of the page).
const kMiniBrowser = process.env.MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

async function startWebKit() {
  const xvfb = await startXvfb();
  let driver;
  let server;
  const startDriver = async () => {
    const port = await freePort();
    driver = spawn("WebKitWebDriver", [`--port=${port}`], {
      env: { ...process.env, DISPLAY: xvfb.display, WEBKIT_DISABLE_DMABUF_RENDERER: "1" },
      stdio: "ignore",
    });
    process.once("exit", () => driver.kill());
    server = `http://127.0.0.1:${port}`;
    await waitUntil(() => fetch(`${server}/status`).then((r) => r.ok, () => false), "WebKitWebDriver");
  };
  try {
    await startDriver();
  } catch (error) {
    driver?.kill();
    xvfb.stop();
    throw error;
  }
  const capabilities = {
    browserName: "MiniBrowser",
    "webkitgtk:browserOptions": { binary: kMiniBrowser, args: ["--automation", "--private"] },
  };
  // Now and then, on a loaded machine, the driver waits for ever for a browser that never
  // comes: the driver is started afresh and asked again.
  const newSession = async () => {
    for (let attempt = 1; ; ++attempt) {
      const built = new Builder().usingServer(server).withCapabilities(capabilities).build();
      let timer;
      const late = new Promise((done) => { timer = setTimeout(done, 30000, null); });
      const session = await Promise.race([built, late]);
      clearTimeout(timer);
      if (session) return session;
      built.then((s) => s.quit(), () => {});
      if (attempt === 3) throw new Error("WebKitWebDriver started no browser, three times over");
      driver.kill();
      await startDriver();
    }
  };
  return {
    name: "webkit",
    async open() {
      const session = await newSession();
      await session.manage().setTimeouts({ script: kWait, pageLoad: kWait });
      // The window's outer size less its frame makes a page of the phone's size.
      const fitWindow = async ({ width, height }) => {
        await session.manage().window().setRect({ width, height });
        const [innerW, innerH] = await session.executeScript("return [innerWidth, innerHeight]");
        await session.manage().window().setRect({ width: 2 * width - innerW, height: 2 * height - innerH });
      };
      await fitWindow(kWindow);
      // WebDriver classic reports no page errors: the page's prelude keeps them (pageErrors).
      const errors = [];
      const keepErrors = async () => {
        errors.push(...(await session.executeScript("return window.pageErrors || []")));
      };
      const run = (fn, arg) => session.executeScript(`return (${fn}).apply(null, arguments)`,
                                                    ...(arg === undefined ? [] : [arg]));
      return {
        engine: "webkit",
        session,
        goto: (url) => session.get(url),
        async reload() {
          await keepErrors();
          await session.navigate().refresh();
        },
        back: () => session.navigate().back(),
        evaluate: run,
        // From the viewport's corner: moves from an element start at its centre.
        press: (x, y) => session.actions()
          .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
          .press().release().perform(),
        pressTogether: null,
        resize: fitWindow,
        // WebKit's screenshot waits for the page's next painting, and a page resting on a
        // still screen paints nothing: a speck that changes every frame, and shows nothing,
        // has it paint while the screenshot waits. The screenshot also reads a WebGL canvas
        // from its drawing buffer, which is empty once shown unless the page drew in that
        // very frame: each frame is a resize of the same size, so the game draws it afresh.
        async screenshot() {
          await run(() => {
            const speck = document.body.appendChild(document.createElement("div"));
            speck.style.cssText = "position: fixed; left: 0; top: 0; width: 1px; height: 1px; pointer-events: none";
            window.screenshotSpeck = speck;
            (function change(n) {
              if (!speck.isConnected) return;
              speck.style.background = `rgba(0, 0, ${n % 2}, 0)`;
              window.dispatchEvent(new Event("resize"));
              requestAnimationFrame(() => change(n + 1));
            })(0);
          });
          try {
            return Buffer.from(await session.takeScreenshot(), "base64");
          } finally {
            await run(() => window.screenshotSpeck.remove());
          }
        },
        async errors() {
          return [...errors, ...(await session.executeScript("return window.pageErrors || []"))];
        },
        close: () => session.quit(),
      };
    },
    async close() {
      driver.kill();
      xvfb.stop();
    },
  };
}

export function startEngine(name) {
  return { chromium: startChromium, firefox: startFirefox, webkit: startWebKit }[name]();
}
