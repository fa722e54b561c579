#pragma once
// The loading overlay of a photo page: over the whole page, a progress bar
// with the received share while the picture loads, and the failure text when
// it could not be loaded.
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Label;
class ProgressView;
} // namespace platform

namespace hs {

class VistaPhotoLoadingView : public platform::View {
public:
    static constexpr const char* kFailureText = "网络不给力，图片下载失败";

    explicit VistaPhotoLoadingView(const platform::Rect& frame);

    void showLoading();
    void showFailure();
    // A fraction from 0 to 1.
    void setProgress(double progress);
    double progress() const;
    bool isFailed() const { return failed_; }

    void layoutSubviews() override;
    std::string displayText() const override;

private:
    std::shared_ptr<platform::ProgressView> bar_;
    std::shared_ptr<platform::Label> label_;
    bool failed_ = false;
};

} // namespace hs
