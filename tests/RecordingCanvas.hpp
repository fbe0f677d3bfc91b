#pragma once
// A canvas for the browser front end's tests that records what it is asked to keep and draw:
// the pictures and texts it holds, what the last drawing showed, and how many drawings there
// were.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/web/WebCanvas.hpp"

namespace skypop {

class RecordingCanvas final : public WebCanvas {
public:
    struct Drawn {
        Handle handle;
        PixelRect at;
        Rgba tint;
    };

    Handle keep(const Picture& picture) override {
        kept[next] = picture;
        ++picturesMade;
        return next++;
    }
    std::optional<TextPicture> keepText(std::string_view text, const TextStyle& style, int pixels,
                                        float) override {
        if (textsLeft == 0) return std::nullopt;
        --textsLeft;
        ++textsMade;
        keptTexts[next] = std::string(text);
        // A picture a little larger than its box, as the shadow's offset makes it.
        const float width = float(text.size()) * pixels * 0.5f;
        return TextPicture{next++, width, float(pixels), int(width) + 2,
                           pixels + (style.shadow ? 2 : 0)};
    }
    void letGo(Handle picture) override {
        kept.erase(picture);
        keptTexts.erase(picture);
    }
    void begin(const Letterbox&) override {
        pictures.clear();
        texts.clear();
        ++frames;
    }
    bool tints() const override { return tinting; }
    void picture(Handle picture, const PixelRect& at, Rgba tint) override {
        if (const auto text = keptTexts.find(picture); text != keptTexts.end()) {
            texts.push_back(text->second);
        } else {
            pictures.push_back({picture, at, tint});
        }
    }
    void fill(const PixelRect&, Rgba) override {}
    void end() override {}

    bool tinting = false;  // as the 2D canvas: tints are drawn into the pictures
    std::map<Handle, Picture> kept;
    std::vector<Drawn> pictures;
    std::map<Handle, std::string> keptTexts;
    std::vector<std::string> texts;  // drawn in the last frame
    int textsLeft = 1 << 30;         // the texts the page may still make
    int textsMade = 0;
    int picturesMade = 0;  // the art's
    int frames = 0;
    Handle next = 1;
};

}  // namespace skypop
