#include "widgets/OffersBarButton.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <string>

namespace hs {

using namespace platform;

OffersBarButton OffersBarButton::make(long long count, double left)
{
    OffersBarButton made;
    made.button = std::make_shared<Button>(Rect(left, 0, 30, 30), ButtonType::Custom);
    made.button->setBackgroundImage(Image::named(kImage));
    auto holder = std::make_shared<View>(Rect(20, 0, 16, 16));
    holder->setUserInteractionEnabled(false);
    made.redPoint = std::make_shared<ImageView>(Image::named(kRedPointImage));
    made.redPoint->setFrame(Rect(0, 0, 15, 15));
    made.countLabel = std::make_shared<Label>(Rect(1, 3, 13, 10));
    made.countLabel->setFont(Font::systemFont(9));
    made.countLabel->setTextColor(Color::white());
    made.countLabel->setTextAlignment(TextAlignment::Center);
    made.countLabel->setBackgroundColor(Color::clear());
    made.countLabel->setText(std::to_string(count));
    made.redPoint->addSubview(made.countLabel);
    made.redPoint->setHidden(count < 1);
    holder->addSubview(made.redPoint);
    made.button->addSubview(holder);
    return made;
}

} // namespace hs
