/*
 * Turns the page's events into engine steps and drawing. frame() has clock_ convert the time
 * passed into steps, draws, then gives the art time left to refine(). Two conditions guard the
 * drawing: stepped_ says the list is worth building, and redraw_ whether it is due. Code that
 * wants the next frame to draw regardless sets stepped_ and makes redraw_ forget.
 */
#include "app/web/WebFrontend.hpp"

#include <cmath>

namespace skypop {

WebFrontend::WebFrontend(Engine& engine, WebCanvas& canvas)
    : engine_(engine),
      canvas_(canvas),
      pictures_(canvas),
      texts_(canvas),
      clock_(engine.deltaTime()) {}

void WebFrontend::resize(int width, int height, float pixelRatio) {
    box_ = Letterbox::fit(width, height);
    pixelRatio_ = pixelRatio > 0 ? pixelRatio : 1;
    // The box is fitted first because its scale is needed here. With a ratio of 3 and a scale of
    // 2, a touch of 48 CSS pixels is 144 canvas pixels, or 72 units of the field.
    engine_.setTouchSize(kTouchCss * pixelRatio_ / box_.scale);
    redraw_.forget();
}

bool WebFrontend::animationFrame(double now) {
    return frame(now, false);
}

bool WebFrontend::restedFrame(double now) {
    return frame(now, true);
}

bool WebFrontend::frame(double now, bool rested) {
    // The first frame, and the first after hidden() or shown(), counts as no time passed, so the
    // game does not play through the time out of sight.
    const double elapsed = lastFrame_ ? now - *lastFrame_ : 0;
    lastFrame_ = now;
    pictures_.newFrame();
    const int frames = rested ? clock_.rested(elapsed) : clock_.elapse(elapsed);
    for (int i = 0; i < frames && !engine_.quitRequested(); ++i) step();
    // draw() clears stepped_, and sets it again if texts were left over, which is why stepped_ is
    // read once more at the end.
    const bool drew = stepped_ && draw();
    // Refining comes after drawing: the frame's own pictures have first call on the time, and
    // those just drawn are known.
    if (pictures_.refine()) {
        // A finished picture takes its rough copy's place at the next frame.
        redraw_.forget();
        stepped_ = true;
    }
    return drew || stepped_ || pictures_.making();
}

std::optional<double> WebFrontend::restFor() {
    const std::optional<double> rest = engine_.restFor();
    if (!rest) return std::nullopt;
    return clock_.restSpan(*rest);
}

void WebFrontend::step() {
    engine_.step();
    stepped();
}

void WebFrontend::stepped() {
    view_.observe(engine_);
    stepped_ = true;
}

bool WebFrontend::draw() {
    stepped_ = false;
    const DrawList& list = view_.frame(engine_);
    // Returning here also skips the caches' endFrame(). An unchanged screen would otherwise lose
    // its texts, as none of them were asked for.
    if (!redraw_.due(list)) return false;
    canvas_.begin(box_);
    bool whole = true;
    for (const DrawItem& item : list.items()) {
        const PixelRect at = box_.toPixels(item.rect);
        switch (item.kind) {
            case DrawItem::Kind::Sprite: {
                // An item with an art size has its picture made at that size and stretched over
                // `at`: 40 units at a scale of 2 make 80 pixels, whatever the rectangle's width.
                // It can change size on screen and still use one picture.
                const bool ownSize = item.artSize.x <= 0 || item.artSize.y <= 0;
                const float w = ownSize ? at.w : item.artSize.x * box_.scale;
                const float h = ownSize ? at.h : item.artSize.y * box_.scale;
                const int width = int(std::lround(w)), height = int(std::lround(h));
                if (width < 1 || height < 1 || at.w < 0.5f || at.h < 0.5f) break;
                canvas_.picture(pictures_.get(item.sprite, width, height, item.colour), at,
                                item.colour);
                break;
            }
            case DrawItem::Kind::Fill:
                canvas_.fill(at, item.colour);
                break;
            case DrawItem::Kind::Text: {
                const float pixels = item.style.size * box_.scale;
                if (pixels < 3) break;
                // A box narrower than the text is high gives no wrapping width. A size of 12 at a
                // scale of 2 is 24 pixels, so a box 20 wide passes 0.
                const WebCanvas::TextPicture* made = texts_.get(
                    item.text, item.style, int(std::lround(pixels)), at.w >= pixels ? at.w : 0);
                // The other items are still drawn; only this text is missing until the next frame.
                if (!made) {
                    whole = false;
                    break;
                }
                // Drawn opaque into its picture, the text is faded as it is drawn.
                canvas_.picture(made->handle, TextCache::place(*made, at, item.style.align),
                                {255, 255, 255, item.style.colour.a});
                break;
            }
        }
    }
    canvas_.end();
    if (!whole) {
        // Texts were left for the next frame (the page makes only so many a frame).
        redraw_.forget();
        stepped_ = true;
    }
    // The caches let go of pictures only after end(), because the items gathered for the canvas
    // refer to them by handle until then.
    texts_.endFrame();
    pictures_.endFrame();
    return true;
}

Vec2 WebFrontend::toCanvas(float cssX, float cssY) const {
    return box_.toCanvas(cssX * pixelRatio_, cssY * pixelRatio_);
}

void WebFrontend::pointerDown(int pointer, float cssX, float cssY) {
    down_.insert(pointer);
    view_.press(engine_, toCanvas(cssX, cssY));
}

void WebFrontend::pointerUp(int pointer, float cssX, float cssY) {
    // A release counts only for a pointer that is down, so an up that follows a cancel is ignored.
    if (down_.erase(pointer) == 0) return;
    view_.release(engine_, toCanvas(cssX, cssY));
}

void WebFrontend::pointerCancel(int pointer) {
    if (down_.erase(pointer) == 0) return;
    // Released off the canvas: a button pressed by it is let go without a click.
    view_.release(engine_, {-1, -1});
}

void WebFrontend::hidden() {
    engine_.applicationEvent(AppEvent::FocusLost);
    // The event is stepped at once instead of waiting for an animation frame, which may not come
    // while the page is hidden.
    step();
    lastFrame_.reset();
}

void WebFrontend::shown() {
    engine_.applicationEvent(AppEvent::FocusRegained);
    lastFrame_.reset();
    redraw_.forget();
}

void WebFrontend::canvasLost() {
    pictures_.forget();
    texts_.forget();
    // The list may be the same as before, yet it has to be drawn again with new pictures.
    redraw_.forget();
}

void WebFrontend::back() {
    view_.back(engine_);
}

}  // namespace skypop
