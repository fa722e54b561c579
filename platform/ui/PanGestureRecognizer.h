#pragma once
// Recognises a dragging finger once it has moved 10 points: Began, Changed with
// each move, Ended when it lifts. Translation is measured from where the
// finger went down (in the view's coordinates); velocity in points per second.
#include "platform/ui/GestureRecognizer.h"

namespace platform {

class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kStartDistance = 10;

    using GestureRecognizer::GestureRecognizer;

    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    Point velocityInView(const View* view) const;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    Point start_; // window coordinates
    Point current_; // window coordinates
    Point velocity_;
    double lastTime_ = 0;
};

} // namespace platform
