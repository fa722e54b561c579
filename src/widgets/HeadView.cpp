/*
 * Joins a full-width button and a count label into one tappable header, keeping no open flag of
 * its own: the flag lives in the shared group record. setFriendGroup fills both subviews and
 * layoutSubviews sizes them. A tap flips the record's flag and then calls the delegate. The arrow
 * is turned only in didMoveToSuperview, so the group has to be set before the header is added to
 * its parent.
 */
#include "widgets/HeadView.h"

#include "clients/chat/IMClientGroupItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace hs {

using namespace platform;

std::shared_ptr<HeadView> HeadView::headViewWithTableView(TableView&)
{
    return std::make_shared<HeadView>(kReuseIdentifier);
}

HeadView::HeadView(const std::string& reuseIdentifier) : reuseIdentifier_(reuseIdentifier)
{
    bgButton_ = std::make_shared<Button>(Rect(), ButtonType::Custom);
    bgButton_->setBackgroundImage(Image::named("buddy_header_bg"), ControlState::Normal);
    bgButton_->setBackgroundImage(Image::named("buddy_header_bg_highlighted"), ControlState::Highlighted);
    bgButton_->setImage(Image::named("buddy_header_arrow"), ControlState::Normal);
    bgButton_->setTitleColor(Color::black());
    bgButton_->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    bgButton_->setContentEdgeInsets(EdgeInsets{0, 10, 0, 0});
    // Moved 10 points right of the arrow without narrowing the title.
    bgButton_->setTitleEdgeInsets(EdgeInsets{0, 10, 0, -10});
    bgButton_->imageView()->setContentMode(ContentMode::Center);
    // Without this the arrow, once turned, could be cut off at the edges of its image view.
    bgButton_->imageView()->setClipsToBounds(false);
    bgButton_->addTarget(this, &HeadView::headBtnClick, ControlEvent::TouchUpInside);
    addSubview(bgButton_);

    numLabel_ = std::make_shared<Label>(Rect());
    numLabel_->setTextAlignment(TextAlignment::Right);
    numLabel_->setBackgroundColor(Color::clear());
    addSubview(numLabel_);
}

HeadView::~HeadView() = default;

void HeadView::setFriendGroup(std::shared_ptr<IMClientGroupItem> group)
{
    // The parameter is empty after the move, so the lines below read the member. A null group
    // gives an empty title and the count "0".
    friendGroup_ = std::move(group);
    bgButton_->setTitle(friendGroup_ ? friendGroup_->name : std::string());
    numLabel_->setText(std::to_string(friendGroup_ ? friendGroup_->memberList.size() : 0));
}

void HeadView::headBtnClick()
{
    // Flipped before the delegate is told, so a list reloaded from that call already sees the new
    // state.
    if (friendGroup_)
        friendGroup_->setOpened(!friendGroup_->isOpened());
    if (auto delegate = delegate_.lock())
        delegate->clickHeadView();
}

void HeadView::didMoveToSuperview()
{
    View::didMoveToSuperview();
    const bool open = friendGroup_ && friendGroup_->isOpened();
    bgButton_->imageView()->setTransform(
        open ? AffineTransform::rotation(M_PI_2) : AffineTransform::identity());
}

void HeadView::layoutSubviews()
{
    View::layoutSubviews();
    bgButton_->setFrame(bounds());
    // At a width of 320 the label runs from 250 to 310, which leaves 10 points free at the right
    // edge.
    numLabel_->setFrame(Rect(bounds().width() - 70, 0, 60, bounds().height()));
}

} // namespace hs
