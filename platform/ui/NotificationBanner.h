#pragma once
// The in-app notification banner: a dark strip across the key window just
// below the status bar, with a picture, a title and a detail text. It goes away by itself
// after its duration (on the run loop's clock) or when tapped; a tap runs its
// action once. A new banner replaces the one shown.
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class ImageView;
class Label;
class Timer;

class NotificationBanner : public Control {
public:
    static constexpr double kTop = 20;
    static constexpr double kHeight = 64;

    // Shows a banner in the key window (none is shown without one, but the
    // banner is still returned so callers and tests see what was asked).
    static std::shared_ptr<NotificationBanner> show(const std::string& title, const std::string& detail,
        ImagePtr image, double duration, std::function<void()> tapAction = {});
    // The banner on screen, or nullptr.
    static std::shared_ptr<NotificationBanner> current();
    // Removes the banner on screen without running its action.
    static void dismissAll();

    NotificationBanner(std::string title, std::string detail, ImagePtr image, double duration,
        std::function<void()> tapAction);
    ~NotificationBanner() override;

    const std::string& title() const { return title_; }
    const std::string& detail() const { return detail_; }
    const ImagePtr& image() const { return image_; }
    double duration() const { return duration_; }
    bool hasTapAction() const { return static_cast<bool>(tapAction_); }
    bool isShown() const { return superview() != nullptr; }
    void dismiss();

    void layoutSubviews() override;
    std::string displayText() const override { return title_; }

private:
    void tapped();

    std::string title_;
    std::string detail_;
    ImagePtr image_;
    double duration_;
    std::function<void()> tapAction_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> detailLabel_;
    std::shared_ptr<Timer> timer_;
};

} // namespace platform
