/*
 * Builds one post row in fixed coordinates 320 points wide. The constructor makes the views common
 * to all rows, setupCell fills them and adds what the post calls for, and setTFHeightWithImage
 * then moves everything that depends on the text's height into place. The row height is computed
 * from the post alone, without a cell, and the placement takes its total from that same sum, so
 * the offsets in both must be changed together.
 */
#include "discussion/StatusCell.h"

#include "clients/discussion/DiscussionFields.h"
#include "discussion/DiscussionText.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "core/AttributedStringHelper.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/ClassChangeCell.h"
#include "widgets/InlayLabel.h"
#include "widgets/MarkupParser.h"

#include <cmath>

namespace hs {

using namespace platform;

namespace {

std::shared_ptr<ImageView> statusPicture(const Rect& frame, const std::string& url)
{
    auto view = std::make_shared<ImageView>(frame);
    view->setContentMode(ContentMode::ScaleAspectFit);
    view->setClipsToBounds(true);
    RemoteImage::setImage(*view, url, Image::named("loadingImage_50x118.png"));
    return view;
}

} // namespace

StatusCell::StatusCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : LPBaseCell(style, reuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    auto& content = *contentView();
    // Added before the other views, so the background lies behind them; its height of 44 lasts
    // until the row is placed.
    bgImage_ = std::make_shared<ImageView>(Rect(0, 0, 320, 44));
    content.addSubview(bgImage_);
    avatarImage_ = std::make_shared<ImageView>(Rect(4, 4, 30, 30));
    avatarImage_->layer().cornerRadius = 4;
    avatarImage_->setClipsToBounds(true);
    userNameLB_ = DiscussionText::label(Rect(40, 4, 150, 18), 14, Color::black());
    userNameLB_->setFont(Font::boldSystemFont(14));
    countLB_ = DiscussionText::label(Rect(170, 4, 144, 16), 11, Color::gray());
    countLB_->setTextAlignment(TextAlignment::Right);
    timeLB_ = DiscussionText::label(Rect(40, 22, 240, 14), 11, Color::gray());
    // The y of 0 is provisional, as is the separator's: both hang from the row's bottom edge,
    // which is known only after the text is measured.
    fromLB_ = DiscussionText::label(Rect(40, 0, 250, 16), 11, Color::gray());
    separator_ = std::make_shared<View>(Rect(0, 0, 320, 0.8));
    separator_->setBackgroundColor(Color(0.85, 0.86, 0.88, 1));
    for (const View::Ptr& view : std::initializer_list<View::Ptr>{
             avatarImage_, userNameLB_, countLB_, timeLB_, fromLB_, separator_})
        content.addSubview(view);
}

StatusCell::~StatusCell() = default;

std::string StatusCell::forwardedText(const TwiterInfo& post)
{
    return post.o_username + ":" + post.o_message;
}

// Needs no cell, so a list can ask for it before a row exists. A text 17 high with a picture gives
// 17 + 44 + 80 + 30 = 171; a forward whose own text is 34 high, without a picture, adds 34 + 22 =
// 56 more. The texts are laid out in full for this, so each call costs as much as building the
// labels.
double StatusCell::rowHeight(const TwiterInfo& post)
{
    // The 44 is the label's top at 40 plus the gap of 4 before a forwarded block.
    double height = DiscussionText::height(post.message, kTextWidth) + 44;
    if (post.isForward()) {
        height += DiscussionText::height(forwardedText(post), kTextWidth) + 22;
        if (!post.o_imgurl.empty())
            height += kPictureSize;
    }
    if (!post.imgurl.empty())
        height += kPictureSize;
    return height + 30;
}

// Views are added here and none are removed, so a second call would lay a new text label over the
// old one and could keep a picture of the earlier post. The texts must be laid out before the
// final placement, which reads their frames.
void StatusCell::setupCell(const TwiterInfo& post)
{
    // Kept because the placement measures the post again for the row height.
    post_ = post;
    auto& content = *contentView();
    RemoteImage::setImage(*avatarImage_, post.userimage + "small", Image::named("avatar1_bg.png"));
    userNameLB_->setText(post.username);
    // countLB_, at the top right, carries the time; timeLB_, under the name, carries the two
    // counts.
    countLB_->setText(discussionTimeTrimmed(post.time, 2));
    timeLB_->setText("转发:" + post.forward_count + " 评论:" + post.comment_count + " ");
    fromLB_->setText("来自:" + post.org);

    label_ = DiscussionText::layOut(post.message, Point{30, 40}, kTextWidth);
    content.addSubview(label_);
    if (!post.imgurl.empty()) {
        // Only the x and the size are final here; the y of 160 is replaced once the text's bottom
        // edge is known.
        contentImage_ = statusPicture(Rect(120, 160, kPictureSize, kPictureSize), post.imgurl);
        content.addSubview(contentImage_);
    }
    if (post.isForward()) {
        // Block and background start with no height and get it in setTFHeightWithImage, after the
        // forwarded text and picture have been measured.
        retwitterMainV_ = std::make_shared<View>(Rect(14, 0, 292, 0));
        retwitterBgImage_ = std::make_shared<ImageView>(Rect(0, 0, 292, 0));
        retwitterBgImage_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        retwitterMainV_->addSubview(retwitterBgImage_);
        reLabel_ = DiscussionText::layOut(forwardedText(post), Point{12, 13}, kTextWidth);
        retwitterMainV_->addSubview(reLabel_);
        if (!post.o_imgurl.empty()) {
            retwitterContentImage_ = statusPicture(Rect(12, 0, kPictureSize, kPictureSize), post.o_imgurl);
            retwitterMainV_->addSubview(retwitterContentImage_);
        }
        content.addSubview(retwitterMainV_);
    }
    // Either picture may be null, when the post or its forwarded original has none.
    for (const auto& picture : {contentImage_, retwitterContentImage_}) {
        if (!picture)
            continue;
        picture->setUserInteractionEnabled(true);
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addTarget(this, &StatusCell::tapDetected);
        picture->addTouchInterceptor(tap);
    }
    // For a post that is no forward the second argument is true, but it has no effect there: it is
    // read only when a forwarded picture exists.
    setTFHeightWithImage(!post.imgurl.empty(), !post.isForward() || !post.o_imgurl.empty());
}

// Works downwards with `bottom` as the lower edge of what is placed so far. With post text and
// forwarded text both 17 high and no pictures, the text ends at 57, the block runs from 61 to 104,
// the row is 17 + 44 + 17 + 22 + 30 = 130 high, and the source line starts at 108, 4 below the
// block.
double StatusCell::setTFHeightWithImage(bool hasImage, bool haveRetwitterImage)
{
    double bottom = label_->frame().maxY();
    if (contentImage_) {
        contentImage_->setFrame(Rect(120, bottom + 5, kPictureSize, kPictureSize));
        if (hasImage)
            bottom += kPictureSize;
    }
    if (retwitterMainV_) {
        // The forwarded text sits 13 below the block's top, and 13 more are left beneath it, hence
        // 26.
        double blockHeight = reLabel_->frame().height() + 26;
        if (retwitterContentImage_) {
            retwitterContentImage_->setFrame(Rect(12, reLabel_->frame().maxY(), kPictureSize, kPictureSize));
            if (haveRetwitterImage)
                blockHeight += kPictureSize;
        }
        // Rounded down to whole points: a block of 43.6 becomes 43 high.
        retwitterMainV_->setFrame(Rect(14, bottom + 4, 292, std::floor(blockHeight)));
        retwitterBgImage_->setFrame(retwitterMainV_->bounds());
        if (auto frame = Image::named(kForwardFrameImage))
            retwitterBgImage_->setImage(frame->stretchable(130, 5));
    }
    // Taken from the same function that gives the row height, so the background and separator end
    // where the row does.
    const double height = rowHeight(post_);
    bgImage_->setFrame(Rect(0, 0, 320, height));
    if (auto background = Image::named(kBackgroundImage))
        bgImage_->setImage(background->stretchable(10, 10));
    fromLB_->setFrame(Rect(40, height - 22, 250, 16));
    separator_->setFrame(Rect(0, height - 0.8, 320, 0.8));
    return label_->frame().height();
}

// Unlike layOut, this neither cuts the text nor adds a blank, and it leaves the label's frame
// alone: the caller sizes the label.
void StatusCell::creatAttributedLabel(const std::string& text, InlayLabel& label)
{
    MarkupParser parser;
    AttributedString parsed = parser.attrStringFromMarkup(
        "<font color='black' strokeColor='white' face='Palatino'>" + transformString(text));
    // Covers the whole length, so the system font takes the place of the face named in the tag.
    AttributedStringHelper::addFontAttribute(
        parsed, Font::systemFont(DiscussionText::kFontSize), TextRange{0, parsed.length()});
    label.setBackgroundColor(Color::clear());
    label.setAttString(parsed, parser.images());
}

std::string StatusCell::transformString(const std::string& text)
{
    return DiscussionText::transformString(text);
}

std::vector<std::string> StatusCell::addHttpArr(const std::string& text)
{
    return ClassChangeCell::addHttpArr(text);
}

} // namespace hs
