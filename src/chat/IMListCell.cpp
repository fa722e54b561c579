/*
 * Draws a chat text with inline images in a comment-style cell. The text passes through three
 * stages: codes become markup, the markup is parsed into attributed text plus image specs, and an
 * InlayLabel shows the two together. The base class supplies the text and the cell's frame work,
 * while this class replaces its text label. Each layout builds a new label, which textView then
 * reports.
 */
#include "chat/IMListCell.h"

#include "clients/chat/IMEmotionTable.h"
#include "core/AttributedStringHelper.h"
#include "widgets/CodeMarkup.h"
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

AttributedString imListParse(const std::string& text, std::vector<InlayImageSpec>& images)
{
    MarkupParser parser;
    AttributedString parsed = parser.attrStringFromMarkup(imListMarkup(text));
    // Applied after parsing and over the full length, so the whole text carries the same 14-point
    // font as the label.
    AttributedStringHelper::addFontAttribute(parsed, Font::systemFont(14), TextRange{0, parsed.length()});
    images = parser.images();
    return parsed;
}

} // namespace

IMListCell::IMListCell(const Rect& frame)
    : CommentBodyView(frame,
        Measures{.titleLines = 0,
            .textTop = 0,
            .textWidth = 240,
            .textExtraHeight = 0,
            // At the text's height from the top it would cover the text.
            .thumbnailBelowText = true,
            .rowExtraHeight = 15})
{
    // The base's plain label cannot show the inline images, so an InlayLabel takes its place,
    // empty until the first layout.
    textLabel()->removeFromSuperview();
    contentLabel_ = std::make_shared<InlayLabel>(Rect());
    contentLabel_->setBackgroundColor(Color::clear());
    contentLabel_->setNumberOfLines(0);
    addSubview(contentLabel_);
    addSeparator();
}

IMListCell::~IMListCell() = default;

std::string IMListCell::transformString(const std::string& text)
{
    // A code is "(#", at least one character without spaces, and the nearest ")" after it. The
    // short match splits "(#a)(#b)" into two codes; "(# a)" is left as text. The pattern is
    // compiled once and shared by all cells.
    static const Regex codes("\\(#\\S+?\\)");
    const std::string out = CodeMarkup::fromCodes(text, codes, IMEmotionTable::read());
    Log::line(out);
    return out;
}

// Links come in text order with repeats kept; a text without links gives an empty list.
std::vector<std::string> IMListCell::addHttpArr(const std::string& text)
{
    std::vector<std::string> links;
    for (const auto& found : DataDetector(DataDetector::Link).matchesInString(text))
        links.push_back(found.text);
    return links;
}

// Fills a label the caller owns and leaves its frame alone; sizing is up to the caller.
void IMListCell::creatAttributedLabel(const std::string& text, InlayLabel& label)
{
    std::vector<InlayImageSpec> images;
    const AttributedString parsed = imListParse(text, images);
    label.setFont(Font::systemFont(14));
    label.setBackgroundColor(Color::clear());
    label.setAttString(parsed, std::move(images));
    const Rect frame = label.frame();
    Log::line("label frame: " + std::to_string(frame.x()) + " " + std::to_string(frame.y()) + " "
        + std::to_string(frame.width()) + " " + std::to_string(frame.height()));
}

void IMListCell::layOutContent()
{
    std::vector<InlayImageSpec> images;
    const AttributedString parsed = imListParse(contentText(), images);
    auto label = std::make_shared<InlayLabel>(Rect(20, 32, 200, 0));
    label->setBackgroundColor(Color::clear());
    label->setNumberOfLines(0);
    label->setFont(Font::systemFont(14));
    label->setAttString(parsed, std::move(images));
    // Measured only after text, images and font are set, as all of them affect the height. The
    // width limit is 240 and the height is open; of the starting frame only the origin (20, 32)
    // survives.
    const Size size = label->sizeThatFits(Size{240, std::numeric_limits<double>::max()});
    label->setFrame(Rect(label->frame().origin, size));
    // The label shown until now goes, so a second content never draws over the first.
    contentLabel_->removeFromSuperview();
    addSubview(label);
    contentLabel_ = label;
}

const View& IMListCell::textView() const
{
    // Refers to the current label, so a reference kept across layOutContent would point to the
    // replaced one.
    return *contentLabel_;
}

} // namespace hs
