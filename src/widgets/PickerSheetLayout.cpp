/*
 * Fills a caller's view with a title bar and a picker, and hands back the four pieces the caller
 * has to wire or fill. The bar itself is not returned and is reachable only through the view tree.
 * A separate helper trims text by one UTF-8 character; neither function keeps state.
 */
#include "widgets/PickerSheetLayout.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

namespace hs {

using namespace platform;

PickerSheetLayout::Parts PickerSheetLayout::build(View& sheet)
{
    // Replaces whatever frame the caller had set, origin included; the fixed positions below
    // assume this width of 320.
    sheet.setFrame(Rect(0, 0, 320, 260));
    sheet.setBackgroundColor(Color::white());
    Parts parts;
    auto bar = std::make_shared<View>(Rect(0, 0, 320, 44));
    bar->setBackgroundColor(Color::rgb255(240, 242, 245));
    bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    sheet.addSubview(bar);

    parts.title = std::make_shared<Label>(Rect(70, 0, 180, 44));
    parts.title->setTextAlignment(TextAlignment::Center);
    parts.title->setFont(Font::boldSystemFont(16));
    parts.title->setBackgroundColor(Color::clear());
    bar->addSubview(parts.title);

    auto makeButton = [](const std::string& title, const Rect& frame) {
        auto button = std::make_shared<Button>(frame, ButtonType::Custom);
        button->setTitle(title);
        button->setTitleColor(Color::rgb255(0, 122, 255));
        button->titleLabel()->setFont(Font::systemFont(16));
        return button;
    };
    parts.cancel = makeButton("取消", Rect(5, 7, 60, 30));
    parts.confirm = makeButton("确定", Rect(255, 7, 60, 30));
    // On a sheet widened to 375 the bar stretches along, and this button moves from x 255 to 310,
    // keeping its 5-point gap on the right.
    parts.confirm->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    bar->addSubview(parts.cancel);
    bar->addSubview(parts.confirm);

    // Starts right under the 44-point bar and fills the rest: 44 + 216 = 260.
    parts.picker = std::make_shared<PickerView>(Rect(0, 44, 320, 216));
    parts.picker->setAutoresizingMask(Autoresizing::FlexibleWidth);
    parts.picker->setShowsSelectionIndicator(true);
    sheet.addSubview(parts.picker);
    return parts;
}

std::string PickerSheetLayout::withoutLastCharacter(const std::string& text)
{
    if (text.empty())
        return text;
    // The loop stops at the first byte that is not a continuation byte, or at index 0. For "ab" it
    // stops at once and leaves "a"; for a lone two-byte character it reaches 0 and leaves an empty
    // text.
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace hs
