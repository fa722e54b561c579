/*
 * Fills a view with a white background and one centred line of bold text.
 */
#include "screenkit/PlaceholderContent.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

void PlaceholderContent::addTo(View& view, const std::string& text)
{
    view.setBackgroundColor(Color::white());
    Rect b = view.bounds();
    // The label's bottom edge sits on the middle: in a view 600 high it spans 260 to 300.
    auto label = std::make_shared<Label>(Rect(0, b.height() / 2 - 40, b.width(), 40));
    label->setText(text);
    label->setFont(Font::boldSystemFont(20));
    label->setTextColor(Color::darkGray());
    label->setTextAlignment(TextAlignment::Center);
    label->setAutoresizingMask(
        Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin);
    view.addSubview(label);
}

} // namespace hs
