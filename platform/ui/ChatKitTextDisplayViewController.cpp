/*
 * Takes the message before or after the view loads: setMessage() keeps a copy and updates the text
 * view if there is one, and viewDidLoad() fills a new text view from that copy.
 */
#include "platform/ui/ChatKitTextDisplayViewController.h"

#include "platform/ui/ChatKitStrings.h"
#include "platform/ui/DataDetector.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextView.h"

namespace platform {

ChatKitTextDisplayViewController::ChatKitTextDisplayViewController()
{
    setTitle(ChatKitStrings::localizedString("Text"));
}

void ChatKitTextDisplayViewController::viewDidLoad()
{
    ChatKitBaseViewController::viewDidLoad();
    displayTextView_ = std::make_shared<TextView>(view()->bounds());
    // Both flags let the text view follow the screen's size, as its frame is taken from the bounds
    // only here.
    displayTextView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    displayTextView_->setFont(Font::systemFont(kFontSize));
    displayTextView_->setEditable(false);
    displayTextView_->setSelectable(true);
    displayTextView_->setDataDetectorTypes(DataDetector::All);
    displayTextView_->setTextContainerInset(EdgeInsets{10, 10, 10, 10});
    displayTextView_->setText(message_.text);
    view()->addSubview(displayTextView_);
}

void ChatKitTextDisplayViewController::setMessage(const ChatKitMessage& message)
{
    message_ = message;
    if (displayTextView_)
        displayTextView_->setText(message_.text);
}

} // namespace platform
