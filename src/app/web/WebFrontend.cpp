#include "app/web/WebFrontend.hpp"

#include <cmath>

namespace skypop {

WebFrontend::WebFrontend(Engine& engine, WebCanvas& canvas)
    : engine_(engine), canvas_(canvas), pictures_(canvas), clock_(engine.deltaTime()) {}

void WebFrontend::resize(int width, int height, float pixelRatio) {
    box_ = Letterbox::fit(width, height);
    pixelRatio_ = pixelRatio > 0 ? pixelRatio : 1;
    engine_.setTouchSize(kTouchCss * pixelRatio_ / box_.scale);
    stale_ = true;
}

void WebFrontend::animationFrame(double now) {
    const double elapsed = lastFrame_ ? now - *lastFrame_ : 0;
    lastFrame_ = now;
    const int frames = clock_.elapse(elapsed);
    for (int i = 0; i < frames && !engine_.quitRequested(); ++i) step();
    if (stale_) draw();
}

void WebFrontend::step() {
    engine_.step();
    stepped();
}

void WebFrontend::stepped() {
    view_.observe(engine_);
    stale_ = true;
}

void WebFrontend::draw() {
    const DrawList& list = view_.frame(engine_);
    canvas_.begin(box_);
    for (const DrawItem& item : list.items()) {
        const PixelRect at = box_.toPixels(item.rect);
        switch (item.kind) {
            case DrawItem::Kind::Sprite: {
                const int w = int(std::lround(at.w)), h = int(std::lround(at.h));
                if (w < 1 || h < 1) break;
                canvas_.picture(pictures_.get(item.sprite.id, w, h, item.colour), at,
                                item.colour.a);
                break;
            }
            case DrawItem::Kind::Fill:
                canvas_.fill(at, item.colour);
                break;
            case DrawItem::Kind::Text: {
                const float pixels = item.style.size * box_.scale;
                if (pixels >= 3) {
                    canvas_.text(std::string(item.text), at, item.style, pixels, at.w >= pixels);
                }
                break;
            }
        }
    }
    canvas_.end();
    pictures_.endFrame();
    stale_ = false;
}

Vec2 WebFrontend::toCanvas(float cssX, float cssY) const {
    return box_.toCanvas(cssX * pixelRatio_, cssY * pixelRatio_);
}

void WebFrontend::pointerDown(int pointer, float cssX, float cssY) {
    down_.insert(pointer);
    view_.press(engine_, toCanvas(cssX, cssY));
}

void WebFrontend::pointerUp(int pointer, float cssX, float cssY) {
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
    step();
    lastFrame_.reset();
}

void WebFrontend::shown() {
    engine_.applicationEvent(AppEvent::FocusRegained);
    lastFrame_.reset();
    stale_ = true;
}

void WebFrontend::canvasLost() {
    pictures_.forget();
    stale_ = true;
}

void WebFrontend::back() {
    view_.back(engine_);
}

}  // namespace skypop
