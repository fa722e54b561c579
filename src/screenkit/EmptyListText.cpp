/*
 * Makes and positions the label for an empty list. make() returns it hidden, and place() has to be
 * called again whenever the list's frame or emptiness changes.
 */
#include "screenkit/EmptyListText.h"

namespace hs {

using namespace platform;

std::shared_ptr<Label> EmptyListText::make(const std::string& text, double width)
{
    auto label = std::make_shared<Label>(Rect(0, 0, width, kHeight));
    label->setTextAlignment(TextAlignment::Center);
    // Zero means no line limit, so long text may wrap.
    label->setNumberOfLines(0);
    label->setText(text);
    label->setHidden(true);
    return label;
}

void EmptyListText::place(Label& label, const Rect& listFrame, bool listEmpty)
{
    label.setFrame(Rect(listFrame.x(), listFrame.y(), listFrame.width(), kHeight));
    label.setHidden(!listEmpty || label.text().empty());
}

} // namespace hs
