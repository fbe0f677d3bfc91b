#pragma once
// The page's side of the browser build: functions written in JavaScript (browser.js, linked
// as an emscripten library) that the C++ front end calls. Only the Browser* classes and
// main.cpp use them.

#include <cstdint>

extern "C" {

// The canvas. Pictures are straight RGBA rows; a handle names one kept by the page.
int skypop_js_keep(const std::uint8_t* rgba, int width, int height);
void skypop_js_let_go(int handle);
void skypop_js_begin(float left, float top, float width, float height);
// Whether picture() colours by the tint (else it only fades: the tint is in the picture).
int skypop_js_tints();
void skypop_js_picture(int handle, float x, float y, float w, float h, int r, int g, int b, int a);
void skypop_js_fill(float x, float y, float w, float h, int r, int g, int b, int a);
// align: 0 left, 1 centre, 2 right; wrap: the width to wrap at, or 0.
void skypop_js_text(const char* text, float x, float y, float w, float h, float pixels, int r,
                    int g, int b, int a, int align, int bold, int shadow, float wrap);
// 0 when part of the frame was left for the next one (texts not yet made).
int skypop_js_end();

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
