#pragma once
// One picture on black with buttons to turn it left or right and zoom it in
// or out, a return and a save button, and drag, pinch and twist gestures.
// Whoever shows it puts the picture into its image view after the view loaded.
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class Control;
class GestureRecognizer;
class ImageView;
} // namespace platform

namespace hs {

class PhotoViewer : public platform::ViewController {
public:
    static constexpr double kButtonDuration = 0.5;
    static constexpr const char* kSaveButtonTitle = "知道了";
    static constexpr const char* kSavedTitle = "成功提示";
    static constexpr const char* kSavedMessage = "成功保存到相冊";
    static constexpr const char* kFailedTitle = "失败提示";

    PhotoViewer();

    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    void setImageView(std::shared_ptr<platform::ImageView> view) { imageView_ = std::move(view); }
    // An address the viewer keeps but never loads.
    const std::string& imgUrl() const { return imgUrl_; }
    void setImgUrl(const std::string& url) { imgUrl_ = url; }
    double roation() const { return roation_; }
    double scale() const { return scale_; }

    // Puts the view's centre at (half the screen's width, 250).
    void fadeIn();
    // Moves the view down off the screen, then lets it go.
    void fadeOut();

    void loadView() override;
    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;

private:
    void BtnClicked(platform::Control& sender);
    void handlePan(platform::GestureRecognizer& recognizer);
    void handlePinch(platform::GestureRecognizer& recognizer);
    void handleRotation(platform::GestureRecognizer& recognizer);

    std::shared_ptr<platform::ImageView> imageView_;
    std::string imgUrl_;
    double roation_ = 0;
    double scale_ = 1.0;
};

} // namespace hs
