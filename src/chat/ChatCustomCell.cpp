/*
 * Lays out a clear, unselectable chat row and offers to copy its message on a long press. The
 * constructor attaches the recognizer, handleLongPress opens the shared edit menu, and the menu's
 * item leads through copyRow to the action set for the row. The date label starts hidden with no
 * height.
 */
#include "chat/ChatCustomCell.h"

#include "platform/foundation/Log.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/WeakBind.h"

namespace hs {

ChatCustomCell::ChatCustomCell() : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier)
{
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    contentView()->setBackgroundColor(platform::Color::clear());
    dateLabel_ = std::make_shared<platform::Label>(platform::Rect(0, 0, 320, 0));
    dateLabel_->setHidden(true);
    contentView()->addSubview(dateLabel_);
    longPress_ = std::make_shared<platform::LongPressGestureRecognizer>();
    longPress_->addTarget(this, &ChatCustomCell::handleLongPress);
    addTouchInterceptor(longPress_);
}

ChatCustomCell::~ChatCustomCell() = default;

void ChatCustomCell::handleLongPress(platform::GestureRecognizer& recognizer)
{
    platform::Log::line("handleLongPress");
    // A long press reports further states after Began, so reacting to this one alone opens the
    // menu once per press.
    if (recognizer.state() != platform::GestureRecognizerState::Began)
        return;
    auto& menu = platform::EditMenu::sharedMenu();
    menu.setMenuItems({{kCopyTitle, platform::bindWeak(this, &ChatCustomCell::copyRow)}});
    menu.setTargetRect(bounds(), sharedView());
    menu.setMenuVisible(true, true);
}

void ChatCustomCell::copyRow()
{
    if (copyAction_)
        copyAction_();
}

} // namespace hs
