#include "chat/IMListCell.h"

#include "chat/IMEmotionTable.h"
#include "core/AttributedStringHelper.h"
#include "widgets/InlayLabel.h"
#include "widgets/MarkupParser.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Regex.h"
#include "platform/ui/DataDetector.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <limits>

namespace hs {

using namespace platform;

namespace {

// The markup a parser turns into the row's content: the label's look wrapped
// around the transformed text (the parser keeps only the image tags).
std::string imListMarkup(const std::string& text)
{
    return "<font color='black' strokeColor='white' face='Palatino'>" + IMListCell::transformString(text);
}

AttributedString imListParse(const std::string& text, std::vector<InlayImagePlacement>& images)
{
    MarkupParser parser;
    AttributedString parsed = parser.attrStringFromMarkup(imListMarkup(text));
    AttributedStringHelper::addFontAttribute(parsed, Font::systemFont(14), TextRange{0, parsed.length()});
    images = parser.images();
    return parsed;
}

} // namespace

IMListCell::IMListCell(const Rect& frame) : View(frame)
{
    headImageView_ = std::make_shared<ImageView>(Rect(5, 5, 30, 30));
    addSubview(headImageView_);
    auto makeLabel = [this] {
        auto label = std::make_shared<Label>(Rect());
        label->setBackgroundColor(Color::clear());
        label->setNumberOfLines(0);
        addSubview(label);
        return label;
    };
    titleLabel_ = makeLabel();
    timeLabel_ = makeLabel();
    textLabel_ = std::make_shared<InlayLabel>(Rect());
    textLabel_->setBackgroundColor(Color::clear());
    textLabel_->setNumberOfLines(0);
    addSubview(textLabel_);
    backgroundImageView_ = std::make_shared<ImageView>(Rect(5, 5, 280, 0));
    addSubview(backgroundImageView_);
    sendSubviewToBack(backgroundImageView_.get());
}

IMListCell::~IMListCell() = default;

void IMListCell::setTitleText(const std::string& text)
{
    titleText_ = text;
    relayout(Key::Title);
}

void IMListCell::setTimeText(const std::string& text)
{
    timeText_ = text;
    relayout(Key::Time);
}

void IMListCell::setContentText(const std::string& text)
{
    contentText_ = text;
    relayout(Key::Content);
}

void IMListCell::setThumbnailImage(std::shared_ptr<ImageView> image)
{
    thumbnailImage_ = std::move(image);
    relayout(Key::Thumbnail);
}

void IMListCell::setHeadImage(std::shared_ptr<ImageView> image)
{
    headImage_ = std::move(image);
    relayout(Key::Head);
}

std::string IMListCell::transformString(const std::string& text)
{
    static const Regex codes("\\(#\\S+?\\)");
    const auto table = IMEmotionTable::read();
    std::string out;
    size_t done = 0;
    for (const auto& match : codes.matches(text)) {
        const auto [begin, end] = Utf16::byteRange(text, match.range());
        const std::string code = text.substr(begin, end - begin);
        out += MarkupParser::escapeText(text.substr(done, begin - done));
        const auto found = table.find(code);
        if (found == table.end())
            out += MarkupParser::escapeText(code);
        else
            out += "<img src=\"" + MarkupParser::escapeText(found->second) + "\" width='16' height='16'>";
        done = end;
    }
    out += MarkupParser::escapeText(text.substr(done));
    Log::line(out);
    return out;
}

std::vector<std::string> IMListCell::addHttpArr(const std::string& text)
{
    std::vector<std::string> links;
    for (const auto& found : DataDetector(DataDetector::Link).matchesInString(text))
        links.push_back(found.text);
    return links;
}

void IMListCell::creatAttributedLabel(const std::string& text, InlayLabel& label)
{
    std::vector<InlayImagePlacement> images;
    const AttributedString parsed = imListParse(text, images);
    label.setFont(Font::systemFont(14));
    label.setBackgroundColor(Color::clear());
    label.setAttString(parsed, std::move(images));
    const Rect frame = label.frame();
    Log::line("label frame: " + std::to_string(frame.x()) + " " + std::to_string(frame.y()) + " "
        + std::to_string(frame.width()) + " " + std::to_string(frame.height()));
}

void IMListCell::relayout(Key key)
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
        timeLabel_->setTextColor(Color(0.6, 0.4, 0.2));
        timeLabel_->setFont(Font::named("Arial", 11));
        Size size = TextMeasure::measure(timeText_, timeLabel_->font(), 255);
        size.height = std::min(size.height, 10000.0);
        timeLabel_->setFrame(Rect(310 - size.width, 15, size.width, size.height));
        break;
    }
    case Key::Content: {
        std::vector<InlayImagePlacement> images;
        const AttributedString parsed = imListParse(contentText_, images);
        auto label = std::make_shared<InlayLabel>(Rect(20, 32, 200, 0));
        label->setBackgroundColor(Color::clear());
        label->setNumberOfLines(0);
        label->setFont(Font::systemFont(14));
        label->setAttString(parsed, std::move(images));
        const Size size = label->sizeThatFits(Size{240, std::numeric_limits<double>::max()});
        label->setFrame(Rect(label->frame().origin, size));
        // The label shown until now goes, so a second content never draws over the first.
        if (textLabel_)
            textLabel_->removeFromSuperview();
        addSubview(label);
        textLabel_ = label;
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
            // Below the text: at the text's height from the top it would cover the text.
            Rect frame = thumbnailImageView_->frame();
            frame.origin.y = textLabel_->frame().maxY() + 10;
            thumbnailImageView_->setFrame(frame);
        }
        break;
    case Key::Head:
        break;
    }
    double height = titleLabel_->frame().height() + textLabel_->frame().height()
        + (thumbnailImageView_ ? thumbnailImageView_->frame().height() : 0) + 15;
    // The row holds its thumbnail whole, above the separator.
    if (thumbnailImageView_)
        height = std::max(height, thumbnailImageView_->frame().maxY() + 5);
    setFrame(Rect(frame().x(), frame().y(), kWidth, height));
    backgroundImageView_->setFrame(Rect(0, height, kWidth, 1));
    if (auto line = Image::named("list_bg"))
        backgroundImageView_->setImage(line->stretchable(40, 40));
}

} // namespace hs
