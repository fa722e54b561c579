/*
 * Holds the bar's progress and two optional colours, and reports the progress as text through
 * describeProperties().
 */
#pragma once
// A bar that shows progress from 0 to 1.
#include "platform/ui/View.h"

#include <optional>

namespace platform {

class ProgressView : public View {
public:
    ProgressView();
    // Takes position and width from the frame; its height is not used.
    explicit ProgressView(const Rect& frame);

    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);
    const std::optional<Color>& progressTintColor() const { return progressTint_; }
    void setProgressTintColor(const Color& c) { progressTint_ = c; }
    const std::optional<Color>& trackTintColor() const { return trackTint_; }
    void setTrackTintColor(const Color& c) { trackTint_ = c; }

    std::string describeProperties() const override;

private:
    double progress_ = 0;
    // Empty until set, so readers can tell an unset colour from a chosen one.
    std::optional<Color> progressTint_;
    std::optional<Color> trackTint_;
};

} // namespace platform
