/*
 * Builds the screen in viewDidLoad() from the contact handed over at construction; there is no
 * setter, so another contact needs another screen. Frames are computed from the view's width at
 * that moment: the picture at the top left, the name to its right, and the introduction below
 * both, across the width less its margins.
 */
#include "platform/ui/ChatKitContactDetailViewController.h"

#include "platform/ui/ChatKitStrings.h"
#include "platform/ui/ChatKitViews.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double kContactMargin = 15;
constexpr double kContactAvatarSize = 60;
} // namespace

ChatKitContactDetailViewController::ChatKitContactDetailViewController(ChatKitContact contact)
    : contact_(std::move(contact))
{
    setTitle(ChatKitStrings::localizedString("Contact"));
}

void ChatKitContactDetailViewController::viewDidLoad()
{
    ChatKitBaseViewController::viewDidLoad();
    const double width = view()->bounds().width();
    avatarView_ = std::make_shared<ImageView>(
        Rect(kContactMargin, kContactMargin, kContactAvatarSize, kContactAvatarSize));
    avatarView_->setImage(contact_.avatar ? contact_.avatar : Image::named("avator"));
    ChatKitAvatarFactory::applyKind(*avatarView_, ChatKitAvatarFactory::RoundedSquare);
    view()->addSubview(avatarView_);

    // With a margin of 15 and a picture of 60 the name starts at 90; on a view 320 wide it gets
    // 320 - 90 - 15 = 215.
    const double textX = 2 * kContactMargin + kContactAvatarSize;
    const double textWidth = width - textX - kContactMargin;
    nameLabel_ = std::make_shared<Label>(Rect(textX, kContactMargin + 8, textWidth, 22));
    nameLabel_->setFont(Font::boldSystemFont(17));
    nameLabel_->setText(contact_.contactName);
    view()->addSubview(nameLabel_);

    const Font small = Font::systemFont(14);
    // At least one line high, so an empty introduction still gets a label of normal height.
    const double height = std::max(
        TextMeasure::measure(contact_.contactIntroduction, small, width - 2 * kContactMargin).height,
        TextMeasure::lineHeight(small));
    introductionLabel_ = std::make_shared<Label>(
        Rect(kContactMargin, 2 * kContactMargin + kContactAvatarSize, width - 2 * kContactMargin, height));
    introductionLabel_->setFont(small);
    introductionLabel_->setTextColor(Color::darkGray());
    introductionLabel_->setNumberOfLines(0);
    introductionLabel_->setText(contact_.contactIntroduction);
    view()->addSubview(introductionLabel_);
}

} // namespace platform
