/*
 * Builds and fills one row of the video list, whose height follows its description. The
 * constructor creates the views once, with provisional positions for those below the text.
 * setupCell then fills the description, stores the fitted height in height_ and lets
 * setTFHeightWithImage place the rest from it. cellHeight gives the list the same figure without a
 * row, because both ways go through videoCellFill and fittedHeight.
 */
#include "resources/VideoCell.h"

#include "clients/resources/VideoClient.h"
#include "core/AttributedStringHelper.h"
#include "widgets/InlayLabel.h"
#include "widgets/MarkupParser.h"
#include "widgets/ShownText.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"

#include <algorithm>

namespace hs {

using namespace platform;

namespace {

// The description (and a blank after it) with its emoji codes as inline pictures,
// in 14 points: cut to what the row shows before its codes are looked for.
void videoCellFill(InlayLabel& label, const std::string& description)
{
    MarkupParser parser;
    AttributedString parsed = parser.attrStringFromMarkup(
        MarkupParser::markupFromText(ShownText::cut(description, VideoCell::kMaxShownLength) + " "));
    // The font goes on after parsing and spans the parsed text's own length, which can differ from
    // the description's once codes have become pictures.
    AttributedStringHelper::addFontAttribute(parsed, Font::systemFont(14), TextRange{0, parsed.length()});
    label.setAttString(parsed, parser.images());
}

} // namespace

VideoCell::VideoCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : LPBaseCell(style, reuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::Gray);
    bgImage_ = std::make_shared<ImageView>(Rect(0, 0, 320, 74));
    contentView()->addSubview(bgImage_);
    avatarImage_ = std::make_shared<ImageView>(Rect(4, 13, 80, 60));
    avatarImage_->setContentMode(ContentMode::ScaleAspectFit);
    contentView()->addSubview(avatarImage_);

    userNameLB_ = std::make_shared<Label>(Rect(kTextLeft, 8, kTextWidth, 20));
    userNameLB_->setFont(Font::boldSystemFont(15));
    userNameLB_->setTextColor(Color(0.15, 0.15, 0.15, 1));
    contentView()->addSubview(userNameLB_);

    contentTF_ = std::make_shared<InlayLabel>(Rect(kTextLeft, 30, kTextWidth, 20));
    contentTF_->setBackgroundColor(Color::clear());
    contentTF_->setNumberOfLines(0);
    contentView()->addSubview(contentTF_);

    fromLB_ = std::make_shared<Label>(Rect(kTextLeft, 0, 110, 18));
    fromLB_->setFont(Font::systemFont(11));
    fromLB_->setTextColor(Color::gray());
    contentView()->addSubview(fromLB_);
    timeLB_ = std::make_shared<Label>(Rect(kTextLeft + 110, 0, kTimeWidth, 18));
    timeLB_->setFont(Font::systemFont(11));
    timeLB_->setTextColor(Color::gray());
    timeLB_->setTextAlignment(TextAlignment::Right);
    // "时间:" and a full date and time are a little wider than the room: drawn smaller, not cut.
    timeLB_->setAdjustsFontSizeToFitWidth(true);
    // Shrinking stops at 0.8 of the size, so the 11 point font goes down to 8.8 points at the
    // least.
    timeLB_->setMinimumScaleFactor(0.8);
    contentView()->addSubview(timeLB_);

    countLB_ = std::make_shared<Label>(Rect(kTextLeft + 110, 8, kTimeWidth, 16));
    countLB_->setFont(Font::systemFont(11));
    countLB_->setTextColor(Color::gray());
    contentView()->addSubview(countLB_);
    contentImage_ = std::make_shared<ImageView>(Rect(kTextLeft, 0, 80, 80));
    contentImage_->setContentMode(ContentMode::ScaleAspectFit);
    contentImage_->setHidden(true);
    contentView()->addSubview(contentImage_);

    list_bg_ = std::make_shared<View>(Rect(0, 0, 320, 0.8));
    list_bg_->setBackgroundColor(Color(0.85, 0.85, 0.85, 1));
    contentView()->addSubview(list_bg_);
}

void VideoCell::reset()
{
    // height_ is left as it was: setupCell measures anew before it places anything.
    avatarImage_->setImage(nullptr);
    userNameLB_->setText("");
    videoCellFill(*contentTF_, "");
    fromLB_->setText("");
    timeLB_->setText("");
    countLB_->setText("");
}

double VideoCell::fittedHeight(InlayLabel& label)
{
    // The width is fixed and the height limit is far beyond any row, so the text alone decides.
    // The 74 points are the 30 above the text and 44 below it for the source and time line: a text
    // 40 points high gives a row of 114.
    return label.sizeThatFits(Size{kTextWidth, 100000}).height + 74;
}

double VideoCell::cellHeight(const std::string& description)
{
    // This throwaway label must keep the width and the unlimited line count of contentTF_; if they
    // differ, the table reserves a height that does not match what setupCell lays out.
    InlayLabel label(Rect(0, 0, kTextWidth, 0));
    label.setNumberOfLines(0);
    videoCellFill(label, description);
    return fittedHeight(label);
}

void VideoCell::setupCell(const VideoInfo& video)
{
    // The description is parsed and laid out once, in the row's own label.
    videoCellFill(*contentTF_, video.description.value_or(""));
    // Must come before setTFHeightWithImage, which derives the text frame and the row's bottom
    // from height_.
    height_ = fittedHeight(*contentTF_);
    userNameLB_->setText(video.title.value_or(""));
    // A thumbnail that failed before is asked for again.
    RemoteImage::setImage(*avatarImage_, VideoClient::thumbnailAddress(video), Image::named(kPlaceholder),
        RemoteImageLoader::RetryFailed);
    countLB_->setText("");
    fromLB_->setText("来自:" + video.froms.value_or(""));
    timeLB_->setText("时间:" + VideoClient::shownTime(video.createdAt.value_or("")));
    contentImage_->setHidden(true);
    setTFHeightWithImage(false, false);
}

double VideoCell::setTFHeightWithImage(bool hasImage, bool)
{
    // Takes back the 74 that fittedHeight added. With height_ at 114 the text is 40 high and runs
    // from 30 to 70, and the source and time line starts at 114 - 38 = 76. With hasImage the
    // picture spans 75 to 155, the row grows to 194 and that line moves to 156.
    const double textHeight = height_ - 74;
    contentTF_->setFrame(Rect(kTextLeft, 30, kTextWidth, textHeight));
    contentImage_->setFrame(Rect(kTextLeft, contentTF_->frame().maxY() + 5, 80, 80));
    const double height = height_ + (hasImage ? 80 : 0);
    bgImage_->setFrame(Rect(0, 0, 320, height));
    if (auto background = Image::named(kBackgroundImage))
        bgImage_->setImage(background->stretchable(10, 10));
    fromLB_->setFrame(Rect(kTextLeft, height - 38, 110, 18));
    timeLB_->setFrame(Rect(kTextLeft + 110, height - 38, kTimeWidth, 18));
    // The separator fills the last 0.8 points inside the row, so it has to move whenever the
    // height changes.
    list_bg_->setFrame(Rect(0, height - 0.8, 320, 0.8));
    return textHeight;
}

} // namespace hs
