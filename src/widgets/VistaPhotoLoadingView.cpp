/*
 * Draws a centred progress bar with a percentage below it, and switches to a failure text in the
 * same label. showLoading and showFailure set the state, and setProgress respects it; touches pass
 * through to the page underneath.
 */
#include "widgets/VistaPhotoLoadingView.h"

#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cmath>

namespace hs {

using namespace platform;

VistaPhotoLoadingView::VistaPhotoLoadingView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::clear());
    setUserInteractionEnabled(false);
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    bar_ = std::make_shared<ProgressView>(Rect(0, 0, 160, 4));
    bar_->setProgressTintColor(Color::white());
    bar_->setTrackTintColor(Color::white(1, 0.25));
    addSubview(bar_);
    label_ = std::make_shared<Label>(Rect(0, 0, 280, 20));
    label_->setBackgroundColor(Color::clear());
    label_->setTextColor(Color::white());
    label_->setFont(Font::systemFont(14));
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(label_);
    showLoading();
}

void VistaPhotoLoadingView::showLoading()
{
    // Also resets an earlier failure, since a page uses the same overlay for one picture after
    // another.
    failed_ = false;
    bar_->setHidden(false);
    bar_->setProgress(0);
    label_->setText("0%");
}

void VistaPhotoLoadingView::showFailure()
{
    failed_ = true;
    bar_->setHidden(true);
    label_->setText(kFailureText);
}

void VistaPhotoLoadingView::setProgress(double progress)
{
    // The share comes from byte counts, which can overshoot, so it is held to the range 0 to 1.
    progress = std::clamp(progress, 0.0, 1.0);
    bar_->setProgress(progress);
    // A late progress report must not overwrite the failure text. While loading, 0.456 reads
    // "46%".
    if (!failed_)
        label_->setText(std::to_string(static_cast<int>(std::lround(progress * 100))) + "%");
}

double VistaPhotoLoadingView::progress() const
{
    return bar_->progress();
}

void VistaPhotoLoadingView::layoutSubviews()
{
    const Rect b = bounds();
    bar_->setCenter({b.midX(), b.midY()});
    // Placed on every layout, 20 points below the bar's centre, so both follow a change of size.
    label_->setCenter({b.midX(), b.midY() + 20});
}

std::string VistaPhotoLoadingView::displayText() const
{
    return label_->text();
}

} // namespace hs
