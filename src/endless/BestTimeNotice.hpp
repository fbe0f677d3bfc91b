#pragma once
// A new best in endless mode is announced: once the run's clock goes past the best time the
// run began with, a line says so for a few seconds and the BEST badge turns gold. The badge
// keeps the stored best as it was written at the start; nothing stored changes here.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class BestTimeNotice : public Behaviour<BestTimeNotice> {
public:
    static constexpr const char* kClassName = "BestTimeNotice";
    static void bind(Binder<BestTimeNotice>& b);
    static constexpr double kSeconds = 3;

    Ref<Label> text;  // the announcement, drawn while it speaks
    Ref<Label> best;  // the BEST badge's value
    bool announced = false;

    void start() override;
    void update() override;

private:
    double bestAtStart_ = 0;  // seconds
    double announcedAt_ = 0;
};

}  // namespace skypop
