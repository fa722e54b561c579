#include "widgets/ClassChangeCell.h"

#include "platform/foundation/Regex.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

namespace hs {

using namespace platform;

ClassChangeCell::ClassChangeCell(const Rect& frame) : View(frame)
{
    setAutoresizesSubviews(true);
    headImageView_ = std::make_shared<ImageView>(Rect(5, 5, 30, 30));
    addSubview(headImageView_);
    auto makeLabel = [this](int lines) {
        auto label = std::make_shared<Label>(Rect());
        label->setBackgroundColor(Color::clear());
        label->setNumberOfLines(lines);
        addSubview(label);
        return label;
    };
    titleLabel_ = makeLabel(1);
    timeLabel_ = makeLabel(0);
    textLabel_ = makeLabel(0);
}

ClassChangeCell::~ClassChangeCell() = default;

void ClassChangeCell::setTitleText(const std::string& text)
{
    titleText_ = text;
    relayout(Key::Title);
}

void ClassChangeCell::setTimeText(const std::string& text)
{
    timeText_ = text;
    relayout(Key::Time);
}

void ClassChangeCell::setContentText(const std::string& text)
{
    contentText_ = text;
    relayout(Key::Content);
}

void ClassChangeCell::setThumbnailImage(std::shared_ptr<ImageView> image)
{
    thumbnailImage_ = std::move(image);
    relayout(Key::Thumbnail);
}

void ClassChangeCell::setHeadImage(std::shared_ptr<ImageView> image)
{
    headImage_ = std::move(image);
    relayout(Key::Head);
}

void ClassChangeCell::relayout(Key key)
{
    auto boundedSize = [](const std::string& text, const Font& font) {
        Size size = TextMeasure::measure(text, font, 255);
        if (size.height > 10000)
            size.height = 10000;
        return size;
    };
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
        const Size size = boundedSize(timeText_, timeLabel_->font());
        timeLabel_->setFrame(Rect(310 - size.width, 15, size.width, size.height));
        break;
    }
    case Key::Content: {
        textLabel_->setText(contentText_);
        textLabel_->setBackgroundColor(Color::clear());
        const Size size = boundedSize(contentText_, textLabel_->font());
        textLabel_->setFrame(Rect(15, titleLabel_->frame().height() + 13, size.width, size.height));
        Size fitted = textLabel_->sizeThatFits(Size{240, 0});
        fitted.height += 2;
        textLabel_->setFrame(Rect(textLabel_->frame().origin, fitted));
        bringSubviewToFront(textLabel_.get());
        break;
    }
    case Key::Thumbnail:
        if (!thumbnailImageView_ && thumbnailImage_) {
            thumbnailImageView_ = std::make_shared<ImageView>(Rect(60, 20, 60, 60));
            thumbnailImageView_->setBackgroundColor(Color::blueColor());
            addSubview(thumbnailImageView_);
        }
        if (thumbnailImageView_) {
            thumbnailImageView_->setImage(thumbnailImage_ ? thumbnailImage_->image() : nullptr);
            Rect frame = thumbnailImageView_->frame();
            frame.origin.y = textLabel_->frame().height() + 10;
            thumbnailImageView_->setFrame(frame);
        }
        break;
    case Key::Head:
        break;
    }
    const double height = titleLabel_->frame().height() + textLabel_->frame().height()
        + (thumbnailImageView_ ? thumbnailImageView_->frame().height() : 0) + 36;
    setFrame(Rect(frame().x(), frame().y(), kWidth, height));
}

std::vector<std::string> ClassChangeCell::addHttpArr(const std::string& text)
{
    static const Regex pattern("[a-zA-z]+://[^\\s]*");
    std::vector<std::string> found;
    for (const auto& match : pattern.matches(text))
        found.push_back(Regex::groupText(text, match));
    return found;
}

} // namespace hs
