#pragma once
// The page's side of the browser build: functions written in JavaScript (browser.js, linked
// as an emscripten library) that the C++ front end calls. Only the Browser* classes and
// main.cpp use them.

#include <cstdint>

// The floats of a drawn item (skypop_js_end).
inline constexpr int kBrowserItemFloats = 9;

extern "C" {

// The canvas. Pictures are straight RGBA rows; a handle names one kept by the page.
int skypop_js_keep(const std::uint8_t* rgba, int width, int height);
// A text made into a picture: `length` bytes of UTF-8; align: 0 left, 1 centre, 2 right; wrap:
// the width to wrap at, or 0. Its handle, with `size` set to the width and height of its lines
// and of the picture; or -1 when the page has made as many texts as it may in this frame.
int skypop_js_keep_text(const char* text, int length, int pixels, int r, int g, int b, int align,
                        int bold, int shadow, float wrap, float* size);
void skypop_js_let_go(int handle);
void skypop_js_begin(float left, float top, float width, float height);
// Whether the page colours a picture by its tint (else it only fades: the tint is in it).
int skypop_js_tints();
// The frame's items, back to front, each kBrowserItemFloats floats: a picture's handle (or -1
// for a filled rectangle), x, y, width, height, and the tint or colour (r, g, b, a, 0-255).
void skypop_js_end(const float* items, int count);

// localStorage. read gives a text made with malloc (the caller frees it) or null.
int skypop_js_storage_usable();
char* skypop_js_storage_read(const char* key);
int skypop_js_storage_write(const char* key, const char* text);

// WebAudio: clips by number, voices by the engine's numbers.
void skypop_js_clip(int clip, const std::int16_t* samples, int count, int sampleRate);
void skypop_js_play(int voice, int clip, int loop);
void skypop_js_stop(int voice);
int skypop_js_playing(int voice);

// The page: a line for the player, shown for a while; the game has quit.
void skypop_js_notice(const char* text);
void skypop_js_quit();
}
