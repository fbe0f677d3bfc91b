// The page around skypop's browser build: it sizes the canvas, passes the page's options and
// the player's touches to the game, runs the animation frames, and holds what the game draws
// with (draw.js), its sound (WebAudio) and its saved progress (localStorage). The game
// reaches these through browser.js.
"use strict";

const page = (() => {
  const canvas = document.getElementById("game");
  const options = new URLSearchParams(location.search);
  // How the page draws (draw.js): WebGL where there is one, unless `canvas=2d` asks for the
  // 2D context. A WebGL context lost and restored makes the game hand its pictures over again.
  const renderer = (options.get("canvas") !== "2d" &&
                    webglRenderer(canvas, canvasLost)) ||
                   canvas2dRenderer(canvas);
  function canvasLost() {
    if (!started) return;
    Module._skypop_canvas_lost();
    wake();
  }
  // The screen that asks to turn the phone (skypop.css): a tablet upright plays on.
  const portrait = matchMedia("(orientation: portrait) and (pointer: coarse) and (max-width: 599px)");
  let started = false;
  let held = false;  // the animation frames run no game frames (tests step it themselves)
  let outOfSight = false;
  let backTrap = false;
  let leaving = false;  // the game has quit: back past the trap to the page before

  // --- Saved progress.
  function storageUsable() {
    try {
      return !!window.localStorage && (localStorage.getItem("skypop.prefs"), true);
    } catch (e) {
      return false;
    }
  }

  function storageRead(key) {
    try {
      return localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  }

  function storageWrite(key, value) {
    try {
      localStorage.setItem(key, value);
      return true;
    } catch (e) {
      return false;
    }
  }

  // --- Sound. The context starts suspended until the player first touches the page.
  // The game makes a clip only when the page asks for it (Module._skypop_make_clip), so that
  // its start does not wait on them: a sound when it is first played, a tune (a looping clip,
  // the longest to make) in the page's idle time after the first drawing, its voice waiting
  // until then; the other clips are made in idle time too.
  const audio = { context: null, clips: [], buffers: [], voices: new Map(), waiting: new Map() };

  function audioContext() {
    if (!audio.context) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      audio.context = new Context();
    }
    return audio.context;
  }

  // A clip is kept as the game's 16-bit samples and made into sound when first played.
  function clip(number, samples, rate) {
    audio.clips[number] = { samples: samples.slice(), rate };
  }

  function buffer(number) {
    if (!audio.buffers[number]) {
      const { samples, rate } = audio.clips[number];
      const made = audio.context.createBuffer(1, Math.max(1, samples.length), rate);
      const channel = made.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) channel[i] = samples[i] / 32768;
      audio.buffers[number] = made;
    }
    return audio.buffers[number];
  }

  function play(voice, number, loop) {
    const context = audioContext();
    if (!context) return;
    stop(voice);
    if (loop && !audio.clips[number]) {
      audio.waiting.set(voice, number);
      return;
    }
    if (audio.clips[number] || Module._skypop_make_clip(number)) start(voice, number, loop);
  }

  function start(voice, number, loop) {
    const source = audio.context.createBufferSource();
    source.buffer = buffer(number);
    source.loop = loop;
    source.connect(audio.context.destination);
    source.onended = () => {
      if (audio.voices.get(voice) === source) audio.voices.delete(voice);
    };
    source.start();
    audio.voices.set(voice, source);
  }

  function stop(voice) {
    audio.waiting.delete(voice);
    const source = audio.voices.get(voice);
    if (!source) return;
    audio.voices.delete(voice);
    try {
      source.stop();
    } catch (e) {
      // never started
    }
  }

  // One clip an idle moment, until all are made, each with its sound (a few milliseconds on a
  // slow phone, which its first playing would otherwise add to that frame); a waiting tune
  // starts once its clip is.
  function makeClipsWhenIdle() {
    const whenIdle = window.requestIdleCallback
      ? (then) => requestIdleCallback(then, { timeout: 1000 })
      : (then) => setTimeout(then, 100);
    let next = 0;
    const makeOne = () => {
      if (!started) return;
      while (audio.clips[next]) ++next;
      if (!Module._skypop_make_clip(next)) return;  // all made
      buffer(next);
      for (const [voice, number] of audio.waiting) {
        if (!audio.clips[number]) continue;
        audio.waiting.delete(voice);
        start(voice, number, true);
      }
      whenIdle(makeOne);
    };
    if (audioContext()) whenIdle(makeOne);
  }

  function playing(voice) {
    return audio.voices.has(voice) || audio.waiting.has(voice);
  }

  // Any state but running: Safari also holds a context "interrupted" (a call, another app)
  // until a press resumes it.
  function unlockAudio() {
    const context = audioContext();
    if (context && context.state !== "running" && context.state !== "closed" && !outOfSight) {
      Promise.resolve(context.resume()).catch(() => {});
    }
  }

  // --- The page.
  let noticeTimer = 0;
  const notices = [];

  function showNextNotice() {
    const element = document.getElementById("notice");
    if (!notices.length) {
      element.classList.remove("shown");
      return;
    }
    element.textContent = notices.shift();
    element.classList.add("shown");
    noticeTimer = setTimeout(showNextNotice, 6000);
  }

  function notice(line) {
    notices.push(line);
    if (!noticeTimer || !document.getElementById("notice").classList.contains("shown")) {
      clearTimeout(noticeTimer);
      showNextNotice();
    }
  }

  // The game has quit (its Quit, or a back while it asks whether to): the page is left for
  // the one before it, past the entry that traps the back gesture. With none before it, the
  // page stays closed, and the next back leaves.
  function quit() {
    started = false;
    if (audio.context) audio.context.suspend();
    document.body.classList.add("closed");
    if (backTrap) {
      backTrap = false;
      leaving = true;
      history.back();
    }
  }

  // The canvas in device pixels, but never finer than the field's own 1920 x 1080: a phone
  // at three pixels to the point gains nothing visible past that, and pays for every pixel.
  function resize() {
    const cssWidth = window.innerWidth;
    const cssHeight = window.innerHeight;
    const fit = Math.min(cssWidth / 1920, cssHeight / 1080);
    const ratio = Math.min(window.devicePixelRatio || 1, 1 / Math.max(fit, 1e-3));
    const width = Math.max(1, Math.round(cssWidth * ratio));
    const height = Math.max(1, Math.round(cssHeight * ratio));
    // Setting a canvas's size, even to the same, makes its pixels afresh.
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    if (started) {
      Module._skypop_resize(canvas.width, canvas.height, canvas.width / cssWidth);
      wake();
    }
  }

  function updateSight() {
    const away = document.visibilityState === "hidden" || portrait.matches;
    if (away === outOfSight) return;
    outOfSight = away;
    if (audio.context) {
      if (away) audio.context.suspend();
      else audio.context.resume();
    }
    if (started) {
      wake();
      Module._skypop_visibility(away ? 0 : 1);
    }
  }

  function cssPoint(event) {
    const box = canvas.getBoundingClientRect();
    return [event.clientX - box.left, event.clientY - box.top];
  }

  // The first touch may go full screen (where the browser allows it) and sets the trap that
  // turns the back gesture into the game's back action.
  function firstTouch() {
    unlockAudio();
    if (!backTrap) {
      backTrap = true;
      history.pushState({ skypop: true }, "");
    }
    if (matchMedia("(pointer: coarse)").matches) goFullScreen();
  }

  // An iPhone has no element full screen, older iPads only the prefixed call, which returns
  // nothing; where a promise comes back, the phone is then held across if it lets itself be.
  function goFullScreen() {
    const root = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) return;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    try {
      Promise.resolve(request.call(root, { navigationUI: "hide" }))
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
        .catch(() => {});
    } catch (e) {
      // refused outright
    }
  }

  function listen() {
    canvas.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      if (!started) return;
      unlockAudio();
      const [x, y] = cssPoint(event);
      wake();
      Module._skypop_pointer_down(event.pointerId, x, y);
    });
    const up = (event) => {
      event.preventDefault();
      if (!started) return;
      const [x, y] = cssPoint(event);
      wake();
      Module._skypop_pointer_up(event.pointerId, x, y);
      firstTouch();
    };
    canvas.addEventListener("pointerup", up);
    canvas.addEventListener("pointercancel", (event) => {
      wake();
      if (started) Module._skypop_pointer_cancel(event.pointerId);
    });
    // No long-press menu, no double-tap zoom, no pinch, no scrolling of the page.
    for (const type of ["contextmenu", "touchstart", "touchmove", "touchend", "dblclick", "gesturestart"]) {
      canvas.addEventListener(type, (event) => event.preventDefault(), { passive: false });
    }
    window.addEventListener("popstate", () => {
      if (leaving) {
        leaving = false;
        history.back();
        return;
      }
      if (!started) return;
      wake();
      Module._skypop_back();
      history.pushState({ skypop: true }, "");
    });
    document.addEventListener("keydown", (event) => {
      if (event.key === "Escape" && started) {
        wake();
        Module._skypop_back();
      }
    });
    document.addEventListener("visibilitychange", updateSight);
    portrait.addEventListener("change", updateSight);
    window.addEventListener("resize", resize);
    document.getElementById("again").addEventListener("click", () => location.reload());
    // A tap on a notice puts it away.
    document.getElementById("notice").addEventListener("pointerdown", () => {
      clearTimeout(noticeTimer);
      showNextNotice();
    });
  }

  let shownAt = null;  // when the game first drew, in ms from the start of the page's load

  // What the page does once the game has drawn, so as to take nothing from the game's start:
  // the sounds are made in idle moments from then.
  // Installed, the page plays offline after its first visit: the service worker's install then
  // finds the game's files in the browser's cache (sw.js.in). The tab's icon is asked for only
  // now: named in the page's head, it came while the game's code downloaded, and held the game
  // back by its 21 KB on a slow line.
  function afterFirstDrawing() {
    makeClipsWhenIdle();
    if ("serviceWorker" in navigator && location.protocol !== "file:") {
      navigator.serviceWorker.register("sw.js").catch(() => {});
    }
    const icon = document.createElement("link");
    icon.rel = "icon";
    icon.href = "icons/icon-192.png";
    document.head.append(icon);
  }

  // The game draws only what changed. Once its screen has stood still for half a second the
  // page stops asking for animation frames (each one has the browser make a frame) and sleeps
  // for as long as the game says nothing waits on time (skypop_rest: a banner's next showing,
  // an answer's timeout), then steps it with every frame owed at once, so it keeps its pace;
  // with nothing waiting it sleeps until woken. A drawing, a touch, a resize or the page coming
  // back into sight brings the animation frames back.
  const kStillFrames = 30;
  let stillFrames = 0;
  let stillTimer = 0;

  function rest() {
    const seconds = Module._skypop_rest();
    if (seconds >= 0) stillTimer = setTimeout(stillStep, seconds * 1000);
  }

  function frame(now) {
    if (!started) return;
    const drew = !held && Module._skypop_frame(now, 0);
    if (shownAt === null) {
      shownAt = performance.now();
      afterFirstDrawing();
    }
    stillFrames = drew || held ? 0 : stillFrames + 1;
    if (stillFrames < kStillFrames) requestAnimationFrame(frame);
    else rest();
  }

  function stillStep() {
    stillTimer = 0;
    if (!started || document.visibilityState === "hidden") return;  // wake() follows
    if (Module._skypop_frame(performance.now(), 1)) {
      stillFrames = 0;
      requestAnimationFrame(frame);
    } else {
      rest();
    }
  }

  // Back to the animation frames. After a rest the game first catches up on it, so that what
  // woke the page (a press, the back gesture, a command) lands at the game's present, not
  // where it stood when the page fell asleep: the callers wake the page before they tell the
  // game.
  function wake() {
    if (!started || stillFrames < kStillFrames) return;  // the animation frames run
    clearTimeout(stillTimer);
    stillTimer = 0;
    stillFrames = 0;
    if (!held && document.visibilityState !== "hidden") Module._skypop_frame(performance.now(), 1);
    requestAnimationFrame(frame);
  }

  // The game starts once its code has loaded and the fonts are there to draw its text.
  let fontsReady = false;
  let runtimeReady = false;
  function startWhenReady() {
    if (!fontsReady || !runtimeReady || started) return;
    started = true;
    resize();
    document.body.classList.add("ready");
    outOfSight = false;
    updateSight();
    requestAnimationFrame(frame);
  }

  Promise.all([
    document.fonts.load('40px "Skypop Sans"'),
    document.fonts.load('bold 40px "Skypop Sans"'),
  ]).catch(() => {}).then(() => {
    fontsReady = true;
    if (!runtimeReady) renderer.warmUp();  // while the program downloads
    startWhenReady();
  });

  listen();
  resize();
  // Some browsers take a long moment to make an audio context: it is made while the game
  // loads rather than in its first frame. It stays suspended until the first touch.
  audioContext();

  return {
    renderer: renderer.name,
    keep: (rgba, width, height) => renderer.keep(rgba, width, height),
    letGo: (handle) => renderer.letGo(handle),
    begin: (left, top, width, height) => renderer.begin(left, top, width, height),
    tints: renderer.tints,
    keepText: (value, pixels, r, g, b, align, bold, shadow, wrap) =>
      renderer.keepText(value, pixels, r, g, b, align, bold, shadow, wrap),
    end: (items) => renderer.end(items),  // the frame's items (draw.js)
    finish: () => renderer.finish(),
    storageUsable, storageRead, storageWrite,
    clip, play, stop, playing,
    notice, quit,
    runtimeInitialized() {
      runtimeReady = true;
      startWhenReady();
    },
    // With the page option `driver`: one driver command, its reply as an object; and the
    // animation frames held, so that only commands step the game.
    command(line) {
      wake();
      const reply = Module.ccall("skypop_command", "string", ["string"], [line]);
      return reply === null ? null : JSON.parse(reply);
    },
    shownAt: () => shownAt,
    // The screen stands still: nothing has changed for half a second, no picture is left to
    // make, and the page sleeps.
    resting: () => started && stillFrames >= kStillFrames,
    audioState: () => (audio.context ? audio.context.state : "none"),
    // The voices playing a clip (their sources started), those of them looping (a tune), and
    // those waiting for their clip.
    voices: () => ({
      sounding: audio.voices.size,
      looping: [...audio.voices.values()].filter((source) => source.loop).length,
      waiting: audio.waiting.size,
    }),
    hold(holding) {
      held = holding && options.has("driver");
      wake();
      return held;
    },
  };
})();

// The options in the page's address (?seed=7&ads=manual&driver) become the game's arguments.
// `canvas` is the page's own.
var Module = {
  arguments: Array.from(new URLSearchParams(location.search))
    .filter(([key]) => key !== "canvas")
    .map(([key, value]) => (value === "" ? key : `${key}=${value}`)),
  postRun: [() => page.runtimeInitialized()],
};

