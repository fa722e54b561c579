/*
 * Declares a chat row's cell and the delegate that hears its taps. The list controller builds a
 * cell with a message, sets the delegate and the index path, then calls configureCellWithMessage;
 * layout follows from the message's side and the badge flag. Taps come back through the delegate
 * with the message and the stored path, except the row-wide tap, which goes out as a notification.
 */
#pragma once
// One row of the message list: the time badge, the avatar on the message's
// side, the sender's name in group chats and the bubble. Taps go to the
// delegate (the chat screen); any tap in the row asks it to put the keyboard away.
#include "platform/ui/ChatKitMessage.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class BadgeView;
class Button;
class GestureRecognizer;
class Label;
} // namespace platform

namespace hs {

class QVMessageBubbleView;
class QVMessageTableViewCell;

// Each method has an empty body, so a delegate overrides just the taps it cares about.
class QVMessageTableViewCellDelegate {
public:
    virtual ~QVMessageTableViewCellDelegate() = default;
    virtual void didSelectedAvatorOnMessage(const platform::ChatKitMessage&, platform::IndexPath) { }
    // The one call that also hands over the cell, for photo, video, position, voice and emotion
    // messages.
    virtual void multiMediaMessageDidSelectedOnMessage(
        const platform::ChatKitMessage&, platform::IndexPath, QVMessageTableViewCell&)
    {
    }
    virtual void didDoubleSelectedOnTextMessage(const platform::ChatKitMessage&, platform::IndexPath) { }
};

class QVMessageTableViewCell : public platform::TableViewCell {
public:
    // Posted with no object on every tap in a row.
    static constexpr const char* kKeyboardWillHideNotification = "chatkeyboardwillhide";

    // The flag has no effect here: the row starts without badge until it is configured.
    QVMessageTableViewCell(
        const platform::ChatKitMessage& message, bool displaysTimestamp, const std::string& reuseIdentifier);
    ~QVMessageTableViewCell() override;

    void configureCellWithMessage(const platform::ChatKitMessage& message, bool displaysTimestamp);
    // Static, so the table can size a row before a cell for it exists. Pass the same flag as to
    // configureCellWithMessage, or the height and the layout disagree.
    static double calculateCellHeightWithMessage(
        const platform::ChatKitMessage& message, bool displaysTimestamp);
    int bubbleMessageType() const;
    void prepareForReuse() override;

    bool displayTimestamp() const { return displayTimestamp_; }
    void setDelegate(std::weak_ptr<QVMessageTableViewCellDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    platform::IndexPath indexPath() const { return indexPath_; }
    // The cell only stores this path and repeats it to the delegate; it does not follow rows being
    // inserted or removed.
    void setIndexPath(platform::IndexPath indexPath) { indexPath_ = indexPath; }

    // These references stay valid for the cell's lifetime, as the constructor creates the views
    // and nothing replaces them.
    QVMessageBubbleView& messageBubbleView() const { return *messageBubbleView_; }
    platform::Button& avatorButton() const { return *avatorButton_; }
    platform::BadgeView& timestampLabel() const { return *timestampLabel_; }
    platform::Label& nameLabel() const { return *nameLabel_; }

    void layoutSubviews() override;

private:
    void configureTimestamp(bool displaysTimestamp, const platform::ChatKitMessage& message);
    void configAvatorWithMessage(const platform::ChatKitMessage& message);
    void configureMessageBubbleViewWithMessage(const platform::ChatKitMessage& message);
    void avatorButtonClicked();
    void tapOnCell(platform::GestureRecognizer& recognizer);
    void tapOnMedia(platform::GestureRecognizer& recognizer);
    void doubleTapOnText(platform::GestureRecognizer& recognizer);
    void removeBubbleTaps();

    // Written by configureTimestamp and read by layoutSubviews; it moves the avatar and the bubble
    // down by 20.
    bool displayTimestamp_ = false;
    std::weak_ptr<QVMessageTableViewCellDelegate> delegate_;
    std::shared_ptr<QVMessageBubbleView> messageBubbleView_;
    std::shared_ptr<platform::Button> avatorButton_;
    std::shared_ptr<platform::BadgeView> timestampLabel_;
    platform::IndexPath indexPath_;
    std::shared_ptr<platform::Label> nameLabel_;
    // Kept so that exactly this recognizer can be taken off the cell, while the bubble's views are
    // swept of all of theirs.
    std::shared_ptr<platform::GestureRecognizer> cellTap_;
};

} // namespace hs
