/*
 * Builds a chat row from subviews, fills them from a message and turns taps into delegate calls.
 * The constructor makes the subviews at provisional frames; configureCellWithMessage then sets the
 * badge, the avatar and the tap recognizers and passes the message to the bubble. layoutSubviews
 * places the avatar, the name and the bubble by the message's side and the badge flag. The tap
 * handlers and the layout read the message back from the bubble view, so the cell keeps no message
 * of its own.
 */
#include "chat/QVMessageTableViewCell.h"

#include "chat/QVMessageBubbleView.h"
#include "widgets/GlintTextView.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BadgeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ChatKitViews.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace hs {

using platform::ChatKitMessage;
using platform::GestureRecognizer;
using platform::GestureRecognizerState;
using platform::Rect;

namespace {

constexpr double kAvatarSize = 40;
constexpr double kAvatarMargin = 8;
// The avatar's 8 margin and 40 size plus a gap of 8. The same 56 is taken off the bubble's width,
// so in a 320 wide row a sent bubble ends at 264 and its avatar starts at 272.
constexpr double kBubbleLeft = 56;

bool isReceiving(const ChatKitMessage& message)
{
    return message.bubbleMessageType == ChatKitMessage::Receiving;
}

// Drops the recognizers this cell put on a view before it adds new ones.
void removeTaps(platform::View& view)
{
    // The list is copied, since removing an interceptor while walking the view's own list could
    // upset the loop. Any gesture recognizer on the view goes, whoever added it; other
    // interceptors stay.
    const auto interceptors = view.touchInterceptors();
    for (const auto& interceptor : interceptors) {
        if (dynamic_cast<GestureRecognizer*>(interceptor.get()))
            view.removeTouchInterceptor(interceptor.get());
    }
}

} // namespace

QVMessageTableViewCell::QVMessageTableViewCell(
    const ChatKitMessage& message, bool displaysTimestamp, const std::string& reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier)
{
    (void)displaysTimestamp; // the flag is taken by configureCellWithMessage; the first placement is without
                             // badge
    setBackgroundColor(platform::Color::clear());
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const auto& content = contentView();

    // The badge spans 5 to 25 from the top, just above the 28 where layoutSubviews starts the
    // bubble of a row with a time. Its place is not touched again there, so the centre and the
    // flexible margins set here decide it.
    timestampLabel_ = std::make_shared<platform::BadgeView>(Rect(0, 5, 190, 20));
    timestampLabel_->setAutoresizingMask(
        platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin);
    timestampLabel_->setBadgeColor(platform::Color(0, 0, 0, 0.38));
    timestampLabel_->setTextColor(platform::Color::white());
    timestampLabel_->setFont(platform::Font::systemFont(13));
    timestampLabel_->setCenter(platform::Point{platform::Screen::kWidth / 2, timestampLabel_->center().y});
    content->addSubview(timestampLabel_);
    content->bringSubviewToFront(timestampLabel_.get());

    const double width = content->bounds().width();
    avatorButton_ = std::make_shared<platform::Button>(
        Rect(isReceiving(message) ? kAvatarMargin : width - kAvatarSize - kAvatarMargin, 15, kAvatarSize,
            kAvatarSize));
    avatorButton_->setImage(platform::Image::named("avator"));
    platform::ChatKitAvatarFactory::applyKind(*avatorButton_, platform::ChatKitAvatarFactory::Circle);
    avatorButton_->addTarget(
        this, &QVMessageTableViewCell::avatorButtonClicked, platform::ControlEvent::TouchUpInside);
    content->addSubview(avatorButton_);

    // Hidden until the list shows names. The text is written only here; configureCellWithMessage
    // leaves it as it is.
    nameLabel_ = std::make_shared<platform::Label>(Rect());
    nameLabel_->setHidden(true);
    nameLabel_->setText(message.sender);
    nameLabel_->setFont(platform::Font::systemFont(13));
    content->addSubview(nameLabel_);

    const double x = isReceiving(message) ? kBubbleLeft : 0;
    messageBubbleView_ = std::make_shared<QVMessageBubbleView>(
        Rect(x, 13, width - kBubbleLeft, content->bounds().height() - 13), message);
    messageBubbleView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth
        | platform::Autoresizing::FlexibleHeight | platform::Autoresizing::FlexibleBottomMargin);
    content->addSubview(messageBubbleView_);
    // The bubble is added last but has to lie under the avatar, the name and the badge.
    content->sendSubviewToBack(messageBubbleView_.get());
}

QVMessageTableViewCell::~QVMessageTableViewCell() = default;

void QVMessageTableViewCell::configureCellWithMessage(const ChatKitMessage& message, bool displaysTimestamp)
{
    // Sets the flag layoutSubviews reads to choose the rows' vertical offsets.
    configureTimestamp(displaysTimestamp, message);
    configAvatorWithMessage(message);
    configureMessageBubbleViewWithMessage(message);
}

double QVMessageTableViewCell::calculateCellHeightWithMessage(
    const ChatKitMessage& message, bool displaysTimestamp)
{
    // The avatar's 40 is the least a bubble counts for: a bubble of 30 gives 21 + 40 = 61, or 86
    // with the badge. Room for a sender's name or a failure reason is not included; the table
    // controller adds it.
    return (displaysTimestamp ? 46 : 21)
        + std::max(QVMessageBubbleView::calculateCellHeightWithMessage(message), kAvatarSize);
}

int QVMessageTableViewCell::bubbleMessageType() const
{
    return messageBubbleView_->message().bubbleMessageType;
}

void QVMessageTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // This view can be null, unlike the text and photo views, which are reached by reference.
    if (auto* animation = messageBubbleView_->animationVoiceImageView())
        animation->setImage(nullptr);
    messageBubbleView_->displayTextView().setText("");
    messageBubbleView_->bubblePhotoImageView().setImage(nullptr);
    timestampLabel_->setText("");
}

void QVMessageTableViewCell::configureTimestamp(bool displaysTimestamp, const ChatKitMessage& message)
{
    displayTimestamp_ = displaysTimestamp;
    timestampLabel_->setHidden(!displaysTimestamp);
    if (displaysTimestamp) // the zh_CN medium date and short time styles
        timestampLabel_->setText(platform::DateFormat::format(message.timestamp, "yyyy年M月d日 HH:mm"));
}

void QVMessageTableViewCell::configAvatorWithMessage(const ChatKitMessage& message)
{
    // A row must never keep, or later receive, a picture asked for another message.
    platform::RemoteImage::cancel(*avatorButton_);
    // An address is looked at only when the message also carries a picture: that picture is set
    // first, then the remote one is asked for. With a picture and no address the button keeps the
    // shape it had, which on a new cell is the constructor's circle.
    if (message.avator) {
        avatorButton_->setImage(message.avator);
        if (!message.avatorUrl.empty()) {
            platform::ChatKitAvatarFactory::applyKind(
                *avatorButton_, platform::ChatKitAvatarFactory::RoundedSquare);
            platform::RemoteImage::setImage(*avatorButton_, message.avatorUrl, platform::ControlState::Normal,
                platform::Image::named("avator"), platform::RemoteImageLoader::RetryFailed);
        }
    } else {
        avatorButton_->setImage(platform::Image::named("avator"));
        platform::ChatKitAvatarFactory::applyKind(
            *avatorButton_, platform::ChatKitAvatarFactory::RoundedSquare);
    }
}

void QVMessageTableViewCell::removeBubbleTaps()
{
    removeTaps(messageBubbleView_->bubbleImageView());
    removeTaps(messageBubbleView_->bubblePhotoImageView());
    // Null until the first configuration.
    if (cellTap_)
        removeTouchInterceptor(cellTap_.get());
}

void QVMessageTableViewCell::configureMessageBubbleViewWithMessage(const ChatKitMessage& message)
{
    // Configuring may happen more than once on a cell. Without this step the old recognizers would
    // stay beside the new ones and one tap would be reported twice.
    removeBubbleTaps();
    cellTap_ = std::make_shared<platform::TapGestureRecognizer>();
    // The row's tap only watches: the avatar button and the bubble under it still get their
    // touches.
    cellTap_->setCancelsTouchesInView(false);
    cellTap_->addTarget(this, &QVMessageTableViewCell::tapOnCell);
    addTouchInterceptor(cellTap_);

    auto& bubble = *messageBubbleView_;
    const std::string duration = message.voiceDuration + "''";
    switch (message.messageMediaType) {
    case ChatKitMessage::Photo:
    case ChatKitMessage::Video:
    case ChatKitMessage::LocalPosition: {
        auto tap = std::make_shared<platform::TapGestureRecognizer>();
        tap->addTarget(this, &QVMessageTableViewCell::tapOnMedia);
        // Image views ignore touches by default, so the recognizer would not fire without this.
        bubble.bubblePhotoImageView().setUserInteractionEnabled(true);
        bubble.bubblePhotoImageView().addTouchInterceptor(tap);
        break;
    }
    case ChatKitMessage::Voice:
    // Both answer a single tap on the bubble's background; only a voice message has its length
    // written, a duration of 7 showing as 7''.
    case ChatKitMessage::Emotion: {
        if (message.messageMediaType == ChatKitMessage::Voice)
            bubble.voiceDurationLabel().setText(duration);
        auto tap = std::make_shared<platform::TapGestureRecognizer>();
        tap->addTarget(this, &QVMessageTableViewCell::tapOnMedia);
        bubble.bubbleImageView().addTouchInterceptor(tap);
        break;
    }
    case ChatKitMessage::Text: {
        bubble.voiceDurationLabel().setText(duration);
        auto tap = std::make_shared<platform::TapGestureRecognizer>();
        // A single tap on text therefore does no more than the row's own tap, which puts the
        // keyboard away.
        tap->setNumberOfTapsRequired(2);
        tap->addTarget(this, &QVMessageTableViewCell::doubleTapOnText);
        bubble.bubbleImageView().addTouchInterceptor(tap);
        break;
    }
    default:
        break;
    }
    bubble.configureCellWithMessage(message);
}

void QVMessageTableViewCell::avatorButtonClicked()
{
    // The delegate is held weakly; once it is gone the tap does nothing.
    if (auto delegate = delegate_.lock())
        delegate->didSelectedAvatorOnMessage(messageBubbleView_->message(), indexPath_);
}

void QVMessageTableViewCell::tapOnCell(GestureRecognizer& recognizer)
{
    // The handler acts only on the ended state, so that one tap posts one notification.
    if (recognizer.state() == GestureRecognizerState::Ended)
        platform::NotificationCenter::defaultCenter().post(kKeyboardWillHideNotification);
}

void QVMessageTableViewCell::tapOnMedia(GestureRecognizer& recognizer)
{
    if (recognizer.state() != GestureRecognizerState::Ended)
        return;
    auto& menu = platform::EditMenu::sharedMenu();
    // An open edit menu is closed first, and the same tap still goes on to the delegate.
    if (menu.isMenuVisible())
        menu.setMenuVisible(false);
    if (auto delegate = delegate_.lock())
        delegate->multiMediaMessageDidSelectedOnMessage(messageBubbleView_->message(), indexPath_, *this);
}

void QVMessageTableViewCell::doubleTapOnText(GestureRecognizer& recognizer)
{
    if (recognizer.state() != GestureRecognizerState::Ended)
        return;
    if (auto delegate = delegate_.lock())
        delegate->didDoubleSelectedOnTextMessage(messageBubbleView_->message(), indexPath_);
}

void QVMessageTableViewCell::layoutSubviews()
{
    // The base class lays out first, so that the frames set below are the ones that stay.
    TableViewCell::layoutSubviews();
    const bool received = isReceiving(messageBubbleView_->message());
    const double width = bounds().width();
    Rect avatar = avatorButton_->frame();
    // Worked out from the current width, because the constructor's x came from the content view's
    // width at that time. Only the origin changes; the size is kept.
    avatar.origin
        = {received ? kAvatarMargin : width - kAvatarMargin - kAvatarSize, displayTimestamp_ ? 35.0 : 15.0};
    avatorButton_->setFrame(avatar);

    Rect bubble = messageBubbleView_->frame();
    // The origin is set afresh on each pass, so the 20 added below for a name does not pile up
    // over repeated layouts.
    bubble.origin = {received ? kBubbleLeft : 0, displayTimestamp_ ? 28.0 : 8.0};
    // For a received row with badge and name, the name sits at x 8 + 40 + 18 = 66 and y 35, and
    // the bubble moves from 28 to 48. Sent rows skip this even if the label was unhidden, and its
    // frame stays empty as built.
    if (received && !nameLabel_->isHidden()) {
        nameLabel_->setFrame(Rect(avatar.origin.x + avatar.size.width + 18, avatar.origin.y, 250, 20));
        bubble.origin.y += 20;
    }
    messageBubbleView_->setFrame(bubble);
}

} // namespace hs
