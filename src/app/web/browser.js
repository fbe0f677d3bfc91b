// The C++ side's calls into the page (BrowserBridge.hpp), linked into skypop.js as an
// emscripten library. Each turns pointers into the page's values and hands over to `page`
// (page/boot.js).

mergeInto(LibraryManager.library, {
  skypop_js_keep: function (rgba, width, height) {
    return page.keep(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
  },
  skypop_js_keep_text: function (text, length, pixels, r, g, b, align, bold, shadow, wrap, size) {
    const made = page.keepText(UTF8ToString(text, length), pixels, r, g, b, align, bold, shadow, wrap);
    if (!made) return -1;
    HEAPF32.set([made.width, made.height, made.pictureWidth, made.pictureHeight], size >> 2);
    return made.handle;
  },
  skypop_js_let_go: function (handle) {
    page.letGo(handle);
  },
  skypop_js_begin: function (left, top, width, height) {
    page.begin(left, top, width, height);
  },
  skypop_js_tints: function () {
    return page.tints ? 1 : 0;
  },
  skypop_js_end: function (items, count) {
    page.end(HEAPF32.subarray(items >> 2, (items >> 2) + count * 9));
  },

  skypop_js_storage_usable: function () {
    return page.storageUsable() ? 1 : 0;
  },
  skypop_js_storage_read__deps: ["malloc"],
  skypop_js_storage_read: function (key) {
    const value = page.storageRead(UTF8ToString(key));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
  },
  skypop_js_storage_write: function (key, text) {
    return page.storageWrite(UTF8ToString(key), UTF8ToString(text)) ? 1 : 0;
  },

  skypop_js_clip: function (clip, samples, count, sampleRate) {
    page.clip(clip, new Int16Array(HEAP16.buffer, samples, count), sampleRate);
  },
  skypop_js_play: function (voice, clip, loop) {
    page.play(voice, clip, loop !== 0);
  },
  skypop_js_stop: function (voice) {
    page.stop(voice);
  },
  skypop_js_playing: function (voice) {
    return page.playing(voice) ? 1 : 0;
  },

  skypop_js_notice: function (text) {
    page.notice(UTF8ToString(text));
  },
  skypop_js_quit: function () {
    page.quit();
  },
});
