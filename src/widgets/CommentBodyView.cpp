/*
 * Lays out a row of fixed width whose height follows its contents. Each setter stores its value
 * and calls relayout(), which updates the piece for that key, then recomputes the row's height,
 * frame and separator and ends with didRelayout(). A piece is placed from the frames its
 * neighbours have at that moment, and they are not placed again when it changes. So the title has
 * to be set before the text, and the text before the thumbnail, for each to follow the other.
 * Subclasses vary the text and the height through the virtual methods.
 */
#include "widgets/CommentBodyView.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace hs {

using namespace platform;

namespace {

Size commentBodyTextSize(const std::string& text, const Font& font)
{
    // Laid out no further than the body shows it.
    constexpr double kShownHeight = 10000;
    Size size = TextMeasure::measure(text, font, 255, 0, kShownHeight);
    // Clamped once more after measuring, so no caller gets a height above the limit.
    size.height = std::min(size.height, kShownHeight);
    return size;
}

} // namespace

// Nothing is laid out here: the labels keep empty frames until their setters run, so a title never
// set adds nothing to the row's height.
CommentBodyView::CommentBodyView(const Rect& frame, const Measures& measures)
    : View(frame), measures_(measures)
{
    headImageView_ = std::make_shared<ImageView>(Rect(5, 5, 30, 30));
    addSubview(headImageView_);
    auto makeLabel = [this](int lines) {
        auto label = std::make_shared<Label>(Rect());
        label->setBackgroundColor(Color::clear());
        label->setNumberOfLines(lines);
        addSubview(label);
        return label;
    };
    titleLabel_ = makeLabel(measures.titleLines);
    timeLabel_ = makeLabel(0);
    textLabel_ = makeLabel(0);
}

CommentBodyView::~CommentBodyView() = default;

void CommentBodyView::setTitleText(const std::string& text)
{
    titleText_ = text;
    relayout(Key::Title);
}

void CommentBodyView::setTimeText(const std::string& text)
{
    timeText_ = text;
    relayout(Key::Time);
}

void CommentBodyView::setContentText(const std::string& text)
{
    contentText_ = text;
    relayout(Key::Content);
}

void CommentBodyView::setThumbnailImage(std::shared_ptr<ImageView> image)
{
    thumbnailImage_ = std::move(image);
    relayout(Key::Thumbnail);
}

void CommentBodyView::setHeadImage(std::shared_ptr<ImageView> image)
{
    headImage_ = std::move(image);
    relayout(Key::Head);
}

void CommentBodyView::relayout(Key key)
{
    switch (key) {
    case Key::Title:
        titleLabel_->setText(titleText_);
        titleLabel_->setTextColor(Color::blueColor());
        titleLabel_->setFont(Font::named("Arial-Bold", 15));
        titleLabel_->setFrame(Rect(15, 10, 180, 20));
        break;
    case Key::Time: {
        timeLabel_->setText(timeText_);
        timeLabel_->setFont(Font::named("Arial", 11));
        timeLabel_->setTextColor(Color(0.6, 0.4, 0.2));
        // Measured with the font set just above. The left edge comes from the width so that the
        // text ends at x 310: a time 60 wide starts at 250.
        const Size size = commentBodyTextSize(timeText_, timeLabel_->font());
        timeLabel_->setFrame(Rect(310 - size.width, 15, size.width, size.height));
        break;
    }
    case Key::Content:
        layOutContent();
        break;
    case Key::Thumbnail:
        // Made once and then reused; a later null thumbnail only empties its picture.
        if (!thumbnailImageView_ && thumbnailImage_) {
            thumbnailImageView_ = std::make_shared<ImageView>(Rect(60, 20, 60, 60));
            thumbnailImageView_->setBackgroundColor(Color::blueColor());
            addSubview(thumbnailImageView_);
        }
        if (thumbnailImageView_) {
            thumbnailImageView_->setImage(thumbnailImage_ ? thumbnailImage_->image() : nullptr);
            Rect frame = thumbnailImageView_->frame();
            // For a text at y 33 and 40 high, the thumbnail goes to 83 when it belongs below the
            // text, and otherwise to 50, since the text's own top is then left out.
            frame.origin.y
                = (measures_.thumbnailBelowText ? textView().frame().maxY() : textView().frame().height())
                + 10;
            thumbnailImageView_->setFrame(frame);
        }
        break;
    case Key::Head:
        break;
    }
    // Computed after the switch because the piece just changed may be one of the height's terms.
    const double height = rowHeight();
    setFrame(Rect(frame().x(), frame().y(), kWidth, height));
    if (separatorView_) {
        // Starts at the row's height, so the line lies just past the body's own frame.
        separatorView_->setFrame(Rect(0, height, kWidth, 1));
        if (auto line = Image::named("list_bg"))
            separatorView_->setImage(line->stretchable(40, 40));
    }
    didRelayout();
}

void CommentBodyView::addSeparator()
{
    // This frame has no height; the line gets its place and picture at the next relayout.
    separatorView_ = std::make_shared<ImageView>(Rect(5, 5, 280, 0));
    addSubview(separatorView_);
    sendSubviewToBack(separatorView_.get());
}

void CommentBodyView::layOutContent()
{
    textLabel_->setText(contentText_);
    textLabel_->setBackgroundColor(Color::clear());
    const Size size = commentBodyTextSize(contentText_, textLabel_->font());
    // The first frame fixes the origin, and its size is replaced by the fitted one below. With a
    // title 20 high and a textTop of 13 the text starts at y 33.
    textLabel_->setFrame(
        Rect(15, titleLabel_->frame().height() + measures_.textTop, size.width, size.height));
    Size fitted = textLabel_->sizeThatFits(Size{measures_.textWidth, 0});
    fitted.height += measures_.textExtraHeight;
    textLabel_->setFrame(Rect(textLabel_->frame().origin, fitted));
    bringSubviewToFront(textLabel_.get());
}

const View& CommentBodyView::textView() const
{
    return *textLabel_;
}

double CommentBodyView::rowHeight() const
{
    // Title 20, text 42, no thumbnail and an extra of 36 give 98.
    const double height = titleLabel_->frame().height() + textView().frame().height()
        + (thumbnailImageView_ ? thumbnailImageView_->frame().height() : 0) + measures_.rowExtraHeight;
    // A thumbnail below the text lies lower by the text's top and the gap: the
    // row grows to hold it whole, ending 5 points under it, above the separator.
    if (thumbnailImageView_ && measures_.thumbnailBelowText)
        return std::max(height, thumbnailImageView_->frame().maxY() + kThumbnailBottomMargin);
    return height;
}

} // namespace hs
