#pragma once
// One comment of a feed item in a strip of comments under the item: avatar,
// nickname, time and the text with emoji pictures. The feeds show comments on
// the comments page; the cell and its measures serve a strip built from them,
// and the class feed page answers a strip's data-source questions.
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class CommentFDModel;
class FDModel;
class GlintTextView;

class CommentCollectionViewCell : public platform::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cell";
    static constexpr double kStripWidth = 140;
    static constexpr double kItemWidth = 250;
    // A comment's text shows no higher than this.
    static constexpr double kTextHeightLimit = 3000;
    // The text is this much narrower than its item (the avatar's column and a margin).
    static constexpr double kTextInset = 50;

    explicit CommentCollectionViewCell(const platform::Rect& frame, std::string reuseIdentifier = kReuseIdentifier);
    ~CommentCollectionViewCell() override;

    // Fills the cell; a reused cell keeps the avatar address it has.
    void configure(const CommentFDModel& comment);

    // The size of a strip holding the comments: 140 wide, each comment 36 plus
    // its text (emotion codes measured as "...") at that width.
    static platform::Size calculationCellSize(const std::vector<CommentFDModel>& comments);
    // The size of one comment's item: 250 wide, 36 plus its text as the item's
    // text view draws it (kTextInset narrower).
    static platform::Size itemSize(const CommentFDModel& comment);
    // The size of an item's strip: 250 wide, as high as its comments' strip.
    static platform::Size calculationCollectionViewSize(const FDModel& item);

    const std::shared_ptr<platform::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<platform::Label>& owner() const { return owner_; }
    const std::shared_ptr<platform::Label>& time() const { return time_; }
    const std::shared_ptr<GlintTextView>& content() const { return content_; }

private:
    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> owner_;
    std::shared_ptr<platform::Label> time_;
    std::shared_ptr<GlintTextView> content_;
};

// A strip of one feed item's comments: it carries its item, for the data
// source to read, and sizes each comment's cell itself.
class CommentStrip : public platform::CollectionView, public platform::CollectionViewDelegate {
public:
    // Made through make(): the strip is its own delegate.
    static std::shared_ptr<CommentStrip> make(
        std::shared_ptr<const FDModel> item, const platform::Point& origin);
    CommentStrip(std::shared_ptr<const FDModel> item, const platform::Rect& frame);
    ~CommentStrip() override;

    const std::shared_ptr<const FDModel>& item() const { return item_; }
    platform::Size sizeForItemAtIndexPath(
        platform::CollectionView&, const platform::IndexPath& path) override;

private:
    std::shared_ptr<const FDModel> item_;
};

} // namespace hs
