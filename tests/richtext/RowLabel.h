#pragma once
// A label as the chat and discussion rows make one: the message's markup
// parsed, a system font of 14 points over all of it, set with its pictures,
// sized to fit `width` and laid out at `origin`.
#include "widgets/InlayLabel.h"
#include "widgets/MarkupParser.h"
#include "widgets/ShownText.h"

#include "platform/ui/TextLayout.h"

#include <memory>
#include <string>

namespace hs {

inline std::shared_ptr<InlayLabel> rowLabel(const std::string& message, platform::Point origin, double width,
    std::size_t maxShownLength = ShownText::kMaxLength)
{
    MarkupParser parser;
    platform::AttributedString text = parser.attrStringFromMarkup(MarkupParser::markupFromText(message));
    platform::TextAttributes font;
    font.font = platform::Font::systemFont(14);
    text.addAttributes({0, text.length()}, font);
    auto label = std::make_shared<InlayLabel>(platform::Rect(origin.x, origin.y, width, 0));
    label->setBackgroundColor(platform::Color::clear());
    label->setMaxShownLength(maxShownLength);
    label->setAttString(text, parser.images());
    const platform::Size size = label->sizeThatFits({width, platform::TextLayout::kUnbounded});
    label->setFrame(platform::Rect(origin.x, origin.y, size.width, size.height));
    label->layoutIfNeeded();
    return label;
}

} // namespace hs
