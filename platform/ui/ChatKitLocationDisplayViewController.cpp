/*
 * Shows a message whether it arrives before or after the view loads: setMessage() stores it and
 * redraws only when the views exist, and viewDidLoad() ends by drawing whatever is stored. show()
 * fills both views and refits the label's height to the address, so it needs both of them created
 * first.
 */
#include "platform/ui/ChatKitLocationDisplayViewController.h"

#include "platform/ui/ChatKitStrings.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

ChatKitLocationDisplayViewController::ChatKitLocationDisplayViewController()
{
    setTitle(ChatKitStrings::localizedString("Location"));
}

void ChatKitLocationDisplayViewController::viewDidLoad()
{
    ChatKitBaseViewController::viewDidLoad();
    const double width = view()->bounds().width();
    locationImageView_ = std::make_shared<ImageView>(Rect(0, 0, width, kPictureHeight));
    locationImageView_->setContentMode(ContentMode::ScaleAspectFit);
    locationImageView_->setBackgroundColor(Color::rgb255(236, 237, 240));
    locationImageView_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    view()->addSubview(locationImageView_);

    // One line high for now; show() sets the real height. On a view 320 wide the label starts at y
    // 250 and is 300 wide.
    addressLabel_ = std::make_shared<Label>(Rect(kMargin, kPictureHeight + kMargin, width - 2 * kMargin,
        TextMeasure::lineHeight(Font::systemFont(15))));
    addressLabel_->setFont(Font::systemFont(15));
    addressLabel_->setTextColor(Color::darkGray());
    addressLabel_->setNumberOfLines(0);
    addressLabel_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    view()->addSubview(addressLabel_);
    show();
}

void ChatKitLocationDisplayViewController::setMessage(const ChatKitMessage& message)
{
    message_ = message;
    if (locationImageView_)
        show();
}

void ChatKitLocationDisplayViewController::show()
{
    locationImageView_->setImage(message_.localPositionPhoto);
    addressLabel_->setText(message_.geolocations);
    // The whole address, however many lines it takes.
    Rect frame = addressLabel_->frame();
    // Measured at the label's current width, since FlexibleWidth may have changed it after
    // loading; the line below keeps an empty address one line high.
    const double height
        = TextMeasure::measure(message_.geolocations, addressLabel_->font(), frame.width(), 0).height;
    frame.size.height = std::max(height, TextMeasure::lineHeight(addressLabel_->font()));
    addressLabel_->setFrame(frame);
}

} // namespace platform
