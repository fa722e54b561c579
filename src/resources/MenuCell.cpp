/*
 * Styles a row of the dark category menu: colours, font and hairlines are set once in the
 * constructor, and the text and image frames again on every layout pass.
 */
#include "resources/MenuCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace hs {

using namespace platform;

namespace {

// Takes components from 0 to 255 and scales them to 0 to 1, so 51 becomes 0.2; the colour is
// opaque.
Color menuCellRgb(double r, double g, double b)
{
    return Color(r / 255, g / 255, b / 255, 1);
}

} // namespace

MenuCell::MenuCell(const std::string& reuseIdentifier) : TableViewCell(TableViewCellStyle::Default, reuseIdentifier)
{
    setClipsToBounds(true);
    setBackgroundColor(Color::clear());
    contentView()->setBackgroundColor(Color::clear());
    auto selected = std::make_shared<View>(Rect());
    selected->setBackgroundColor(menuCellRgb(38, 44, 58));
    setSelectedBackgroundView(selected);
    imageView().setContentMode(ContentMode::Center);
    textLabel().setFont(Font::named("Helvetica", 14 * 1.1));
    textLabel().setShadowOffset(Size(0, 1));
    textLabel().setShadowColor(Color(0, 0, 0, 0.25));
    textLabel().setTextColor(menuCellRgb(196, 204, 218));
    textLabel().setBackgroundColor(Color::clear());
    // The screen's height serves as the width, so in portrait the lines are longer than the row
    // and the clipping set above trims them.
    const double width = Screen::mainScreen().bounds().height();
    const struct {
        double y;
        Color color;
    } lines[] = {{0, menuCellRgb(54, 61, 76)}, {1, menuCellRgb(54, 61, 77)}, {43, menuCellRgb(40, 47, 61)}};
    for (const auto& line : lines) {
        auto hairline = std::make_shared<View>(Rect(0, line.y, width, 1));
        hairline->setBackgroundColor(line.color);
        contentView()->addSubview(hairline);
    }
}

void MenuCell::layoutSubviews()
{
    // The base class goes first, so that the frames set below are the ones that stay.
    TableViewCell::layoutSubviews();
    textLabel().setFrame(Rect(17, 0, 100, 43));
    imageView().setFrame(Rect(0, 0, 50, 43));
}

} // namespace hs
