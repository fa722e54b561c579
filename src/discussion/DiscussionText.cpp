/*
 * Turns post text into sized labels: the text is cut, its emoticon codes become image tags, the
 * markup is parsed into an attributed string, and a label is fitted to the result. Measuring runs
 * the same layout and keeps just the height, so a measured height agrees with the drawn label as
 * long as both calls get the same width and cut length.
 */
#include "discussion/DiscussionText.h"

#include "core/AttributedStringHelper.h"
#include "platform/foundation/Regex.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "widgets/CodeMarkup.h"
#include "widgets/EmojiManager.h"
#include "widgets/InlayLabel.h"
#include "widgets/MarkupParser.h"

#include <algorithm>

namespace hs {

using namespace platform;

std::string DiscussionText::transformString(const std::string& text)
{
    // At least one letter, digit or ideograph must stand between the brackets: "[微笑]" matches,
    // while "[]" and "[a b]" do not. Being static, the pattern is built once and shared by later
    // calls.
    static const Regex codes("\\[[a-zA-Z0-9\\u4e00-\\u9fa5]+\\]");
    return CodeMarkup::fromCodes(text, codes, EmojiManager::sharedInstance().emojiTable());
}

std::shared_ptr<Button> DiscussionText::button(const Rect& frame)
{
    auto button = std::make_shared<Button>(frame, ButtonType::Custom);
    button->setTitleColor(Color(0.18, 0.4, 0.7, 1), ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(14));
    button->setBackgroundColor(Color::white());
    button->layer().cornerRadius = 4;
    button->layer().borderWidth = 0.5;
    button->layer().borderColor = Color::lightGray();
    return button;
}

std::shared_ptr<Label> DiscussionText::label(const Rect& frame, double size, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

std::shared_ptr<InlayLabel> DiscussionText::layOut(
    const std::string& text, Point origin, double width, std::size_t maxShownLength)
{
    MarkupParser parser;
    // The appended blank keeps an empty text one line high.
    AttributedString parsed
        = parser.attrStringFromMarkup(transformString(ShownText::cut(text, maxShownLength) + " "));
    AttributedStringHelper::addFontAttribute(parsed, Font::systemFont(kFontSize), TextRange{0, parsed.length()});
    auto label = std::make_shared<InlayLabel>(Rect(origin.x, origin.y, width, 0));
    // The blank added above can carry the text past the cut: 10 plain units cut at 10 parse to 11.
    // The label's own limit is raised to match, so it does not cut a second time.
    label->setMaxShownLength(std::max(maxShownLength, parsed.length()));
    label->setBackgroundColor(Color::clear());
    label->setFont(Font::systemFont(kFontSize));
    label->setAttString(parsed, parser.images());
    // The width is fixed and the height practically unbounded; the fitted width is ignored, so a
    // short text still gets a label of the full width.
    const Size fits = label->sizeThatFits(Size{width, 100000});
    label->setFrame(Rect(origin.x, origin.y, width, fits.height));
    return label;
}

double DiscussionText::height(const std::string& text, double width, std::size_t maxShownLength)
{
    return layOut(text, Point{0, 0}, width, maxShownLength)->frame().height();
}

} // namespace hs
