/*
 * Draws a feed item's comments as cells in a strip and works out the room they need.
 * CommentStrip::make measures the item, builds the strip at that size, makes it its own delegate
 * and registers the cells. The strip then answers each row's size through itemSize, and configure
 * fills a cell from one comment. Both measure the text as the text view draws it, so the font,
 * width and height limit must stay alike in the two, or the text no longer fits its item.
 */
#include "classspace/CommentCollectionViewCell.h"

#include "classspace/FeedInput.h"
#include "clients/community/CommentFDModel.h"
#include "clients/community/FDModel.h"
#include "widgets/GlintTextView.h"
#include "widgets/ShownText.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace hs {

using namespace platform;

CommentCollectionViewCell::CommentCollectionViewCell(const Rect& frame, std::string reuseIdentifier)
    : CollectionViewCell(std::move(reuseIdentifier))
{
    // All places follow from the width: at 250 points the nickname ends at 140, the time runs from
    // 145 to 245 and the text from 45 to 245. The text's height of 60 is only a start value;
    // configure replaces it.
    setFrame(frame);
    setBackgroundColor(Color::clear());
    const double width = frame.width();
    icon_ = std::make_shared<ImageView>(Rect(5, 5, 36, 36));
    addSubview(icon_);
    owner_ = std::make_shared<Label>(Rect(45, 5, 95, 16));
    owner_->setFont(Font("HelveticaNeue-Bold", 14));
    owner_->setBackgroundColor(Color::clear());
    owner_->setLineBreakMode(LineBreakMode::TruncateTail);
    addSubview(owner_);
    time_ = std::make_shared<Label>(Rect(width - 105, 5, 100, 16));
    time_->setFont(Font("HelveticaNeue", 10));
    time_->setTextColor(Color::gray());
    time_->setBackgroundColor(Color::clear());
    addSubview(time_);
    content_ = std::make_shared<GlintTextView>(Rect(45, 25, width - kTextInset, 60));
    content_->setFont(Font("HelveticaNeue", 12));
    content_->setTextColor(Color::gray());
    content_->setBackgroundColor(Color::clear());
    content_->setLaysOutBelowBounds(false);
    addSubview(content_);
}

CommentCollectionViewCell::~CommentCollectionViewCell() = default;

void CommentCollectionViewCell::configure(const CommentFDModel& comment)
{
    if (RemoteImage::url(*icon_).empty())
        RemoteImage::setImage(*icon_, comment.user.profile_url, Image::named("user"));
    owner_->setText(comment.user.nickname);
    time_->setText(comment.time);
    content_->setText(comment.text);
    // As the text view draws it, as far as it shows it: no higher than the limit.
    const double height
        = std::ceil(GlintTextView::measure(*content_, content_->text(), content_->frame().width(), kTextHeightLimit));
    // Only the height changes, so the text keeps the width it was measured at, and a reused cell
    // can shrink as well as grow.
    Rect frame = content_->frame();
    frame.size.height = height;
    content_->setFrame(frame);
}

Size CommentCollectionViewCell::calculationCellSize(const std::vector<CommentFDModel>& comments)
{
    // Heights are rounded up one comment at a time: texts 14.2 and 30 points high give 36 + 15 +
    // 36 + 30 = 117. No comments give a height of 0.
    double height = 0;
    for (const CommentFDModel& comment : comments)
        height += 36
            + std::ceil(TextMeasure::measure(FeedInput::emotionsAs(ShownText::cut(comment.text), "..."),
                Font("HelveticaNeue", 12), kStripWidth, 0, kTextHeightLimit)
                            .height);
    return Size{kStripWidth, height};
}

Size CommentCollectionViewCell::itemSize(const CommentFDModel& comment)
{
    // As the item's text view draws the text, at its width (the item's less the
    // avatar's column): measured as plain text at the item's width, an item was
    // shorter than its lines.
    GlintTextView like;
    // The font must be the one the constructor gives the cell's text view. The text starts 25
    // points down, so 36 plus its height leaves 11 points below it.
    like.setFont(Font("HelveticaNeue", 12));
    const double text = GlintTextView::measure(like, comment.text, kItemWidth - kTextInset, kTextHeightLimit);
    return Size{kItemWidth, 36 + std::ceil(text)};
}

Size CommentCollectionViewCell::calculationCollectionViewSize(const FDModel& item)
{
    return Size{kItemWidth, calculationCellSize(item.comments.comment).height};
}

std::shared_ptr<CommentStrip> CommentStrip::make(std::shared_ptr<const FDModel> item, const Point& origin)
{
    // Measured before the item is moved into the strip, since the pointer here is empty
    // afterwards. Without an item the strip has no size.
    const Size size = item ? CommentCollectionViewCell::calculationCollectionViewSize(*item) : Size{};
    auto strip = std::make_shared<CommentStrip>(std::move(item), Rect(origin, size));
    strip->setDelegate(strip);
    strip->registerCell(CommentCollectionViewCell::kReuseIdentifier, [] {
        return std::make_shared<CommentCollectionViewCell>(
            Rect(0, 0, CommentCollectionViewCell::kItemWidth, 36));
    });
    return strip;
}

CommentStrip::CommentStrip(std::shared_ptr<const FDModel> item, const Rect& frame)
    : CollectionView(frame), item_(std::move(item))
{
    setBackgroundColor(Color::clear());
}

CommentStrip::~CommentStrip() = default;

Size CommentStrip::sizeForItemAtIndexPath(CollectionView&, const IndexPath& path)
{
    // A row outside the comments, or a strip without an item, gets -1 by -1 instead of a read past
    // the list.
    if (!item_ || path.row < 0 || static_cast<size_t>(path.row) >= item_->comments.comment.size())
        return {-1, -1};
    return CommentCollectionViewCell::itemSize(item_->comments.comment[static_cast<size_t>(path.row)]);
}

} // namespace hs
