/*
 * Sizes an annotation's marker to its picture and shows or removes the callout label above it. The
 * label is made on the first selection that needs it, then kept and filled again on each later
 * one, so a title changed while the callout is up appears only at the next setSelected(true).
 */
#include "platform/map/MapAnnotationView.h"

#include "platform/ui/Label.h"

#include <algorithm>

namespace platform {

MapAnnotationView::MapAnnotationView(MapAnnotation::Ptr annotation, std::string reuseIdentifier)
    : View(Rect(0, 0, 32, 39)),
      annotation_(std::move(annotation)),
      reuseIdentifier_(std::move(reuseIdentifier))
{
    setBackgroundColor(Color::clear());
}

void MapAnnotationView::setImage(ImagePtr image)
{
    image_ = std::move(image);
    if (image_ && image_->size().width > 0) {
        Rect f = frame();
        Size s = image_->size();
        // Resizes around the old centre: a 20 by 20 picture turns the initial frame (0, 0, 32, 39)
        // into (6, 9.5, 20, 20).
        setFrame(Rect(f.midX() - s.width / 2, f.midY() - s.height / 2, s.width, s.height));
    }
}

void MapAnnotationView::setSelected(bool selected)
{
    selected_ = selected;
    // An empty title means no callout, even with a subtitle; the marker still counts as selected.
    bool show = selected && canShowCallout_ && annotation_ && !annotation_->title().empty();
    if (!show) {
        if (callout_)
            callout_->removeFromSuperview();
        return;
    }
    if (!callout_) {
        callout_ = std::make_shared<Label>();
        callout_->setBackgroundColor(Color::white());
        callout_->setNumberOfLines(2);
        callout_->setFont(Font::systemFont(14));
    }
    std::string text = annotation_->title();
    if (!annotation_->subtitle().empty())
        text += "\n" + annotation_->subtitle();
    callout_->setText(text);
    // As wide as its longer line with a margin on each side (no wider than 200
    // points), centred over the pin, its lines centred in it.
    constexpr double kMargin = 8, kMaxWidth = 200, kMinWidth = 60;
    callout_->setTextAlignment(TextAlignment::Center);
    const double textWidth = callout_->sizeThatFits(Size{kMaxWidth - 2 * kMargin, 46}).width;
    // A text 30 wide gives 46, raised to 60; one 100 wide gives 116.
    const double width = std::clamp(textWidth + 2 * kMargin, kMinWidth, kMaxWidth);
    callout_->setFrame(Rect(bounds().width() / 2 - width / 2, -50, width, 46));
    addSubview(callout_);
}

std::string MapAnnotationView::displayText() const
{
    return annotation_ ? annotation_->title() : std::string();
}

} // namespace platform
