/*
 * Lays out the last visible alert, or the last action sheet when no alert is up, as a Panel in
 * window coordinates. Drawing, listing the buttons and hit testing each build that panel afresh
 * from the same function, so a touch is tested against the frames that are drawn. No layout is
 * kept between calls; what is up is known to AlertView and ActionSheet alone. A tap travels back
 * to them through the closure stored in each button.
 */
#include "platform/render/OverlayPainter.h"

#include "platform/render/RoundedRect.h"
#include "platform/render/TextBridge.h"
#include "platform/render/TextMeasurer.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

constexpr double kAlertWidth = 270;
constexpr double kButtonHeight = 44;

struct Panel {
    Rect box;
    std::string title;
    std::string message;
    // messageRect is set for alerts only, and draw reads it only for them.
    Rect titleRect, messageRect;
    std::vector<OverlayPainter::Button> buttons;
    // Runs parallel to buttons: draw looks up both with the same index, so whoever adds a button
    // must add an entry here too.
    std::vector<bool> emphasised; // cancel (alert) or destructive (sheet)
    bool sheet = false;
};

double textHeight(const std::string& text, const Font& font, double width)
{
    // A height of 0 tells topPanel to leave out the gaps around this text.
    if (text.empty())
        return 0;
    // The width is fixed and the height unbounded, so every wrapped line counts.
    return TextMeasurer::sizeOf(text, TextBridge::font(font), {width, TextSize::kUnbounded}).height;
}

std::optional<Panel> topPanel(const Window& window)
{
    const Rect screen = window.bounds();
    auto alerts = AlertView::visibleAlerts();
    if (!alerts.empty()) {
        auto alert = alerts.back();
        Panel p;
        p.title = alert->title();
        p.message = alert->message();
        const double inner = kAlertWidth - 32;
        const double th = textHeight(p.title, Font::boldSystemFont(17), inner);
        const double mh = textHeight(p.message, Font::systemFont(13), inner);
        const int n = alert->numberOfButtons();
        // Two buttons share one row; any other number is stacked.
        const bool row = n == 2;
        const double buttonsHeight = n == 0 ? 0 : kButtonHeight * (row ? 1 : n);
        // A title 20 high, a message 16 high and two buttons give 20 + 20 + 22 + 20 + 44 = 126.
        const double height = 20 + th + (mh > 0 ? 6 + mh : 0) + 20 + buttonsHeight;
        p.box = Rect((screen.width() - kAlertWidth) / 2, (screen.height() - height) / 2, kAlertWidth, height);
        p.titleRect = Rect(p.box.x() + 16, p.box.y() + 20, inner, th);
        p.messageRect = Rect(p.box.x() + 16, p.titleRect.maxY() + (th > 0 ? 6 : 0), inner, mh);
        const double top = p.box.maxY() - buttonsHeight;
        // The closures can outlive this panel, as buttons() hands them out. A weak pointer keeps
        // them from holding the alert alive, and a tap after it has gone does nothing.
        std::weak_ptr<AlertView> weak = alert;
        for (int i = 0; i < n; ++i) {
            // In a row each button is 135 wide, at offsets 0 and 135 from the box's left side.
            Rect frame = row ? Rect(p.box.x() + kAlertWidth / 2 * i, top, kAlertWidth / 2, kButtonHeight)
                             : Rect(p.box.x(), top + kButtonHeight * i, kAlertWidth, kButtonHeight);
            p.buttons.push_back({alert->buttonTitleAtIndex(i), frame, [weak, i] {
                                     if (auto a = weak.lock())
                                         a->tapButton(i);
                                 }});
            p.emphasised.push_back(i == alert->cancelButtonIndex());
        }
        return p;
    }
    auto sheets = ActionSheet::visibleSheets();
    if (!sheets.empty()) {
        auto sheet = sheets.back();
        Panel p;
        p.sheet = true;
        p.title = sheet->title();
        const double inner = screen.width() - 36;
        const double th = textHeight(p.title, Font::systemFont(13), inner);
        const int n = sheet->numberOfButtons();
        // Three buttons, no title and cancel last: the height is 156 and the box 148. The buttons
        // start at 0, 44 and 96 in the box, and the last ends at 140, 8 points above the box's
        // foot.
        const double height = (th > 0 ? th + 24 : 0) + kButtonHeight * n + 8 * 2 + 8;
        p.box = Rect(8, screen.height() - height, screen.width() - 16, height - 8);
        p.titleRect = Rect(p.box.x() + 10, p.box.y() + 12, inner, th);
        double y = p.box.y() + (th > 0 ? th + 24 : 0);
        std::weak_ptr<ActionSheet> weak = sheet;
        for (int i = 0; i < n; ++i) {
            // Sets the cancel button apart from those above it; as the first button it needs no
            // gap. draw gives the last button a plate of its own, which matches this gap when
            // cancel has the last index.
            if (i == sheet->cancelButtonIndex() && i > 0)
                y += 8;
            p.buttons.push_back(
                {sheet->buttonTitleAtIndex(i), Rect(p.box.x(), y, p.box.width(), kButtonHeight), [weak, i] {
                     if (auto s = weak.lock())
                         s->tapButton(i);
                 }});
            p.emphasised.push_back(i == sheet->destructiveButtonIndex());
            y += kButtonHeight;
        }
        return p;
    }
    return std::nullopt;
}

void rounded(cairo_t* cr, const Rect& r, double radius)
{
    RoundedRect::addPath(cr, r.x(), r.y(), r.width(), r.height(), radius);
}

void text(cairo_t* cr, const std::string& s, const Font& font, const Color& color, const Rect& r, int lines)
{
    TextPainter::drawText(cr,
        TextBridge::plainText(s, font, color, TextAlignment::Center, LineBreakMode::WordWrap),
        {r.x(), r.y(), r.width(), r.height()}, lines);
}

} // namespace

std::vector<OverlayPainter::Button> OverlayPainter::buttons(const Window& window)
{
    auto panel = topPanel(window);
    return panel ? panel->buttons : std::vector<Button>{};
}

bool OverlayPainter::isShowing()
{
    return !AlertView::visibleAlerts().empty() || !ActionSheet::visibleSheets().empty();
}

bool OverlayPainter::shows(const std::string& text)
{
    // Follows the same order as topPanel: while an alert is up, a sheet's texts do not count. The
    // comparison is with the whole string, not a part of it.
    auto alerts = AlertView::visibleAlerts();
    if (!alerts.empty()) {
        const auto& a = *alerts.back();
        const auto& titles = a.buttonTitles();
        return a.title() == text || a.message() == text
            || std::find(titles.begin(), titles.end(), text) != titles.end();
    }
    auto sheets = ActionSheet::visibleSheets();
    if (!sheets.empty()) {
        const auto& s = *sheets.back();
        const auto& titles = s.buttonTitles();
        return s.title() == text || std::find(titles.begin(), titles.end(), text) != titles.end();
    }
    return false;
}

bool OverlayPainter::tapAt(const Window& window, Point point)
{
    auto panel = topPanel(window);
    if (!panel)
        return false;
    for (auto& button : panel->buttons)
        if (button.frame.contains(point)) {
            // The panel is a local copy, so the answer may change the list of visible alerts
            // without disturbing this loop. One touch answers one button at most.
            button.tap();
            break;
        }
    return true;
}

void OverlayPainter::draw(cairo_t* cr, const Window& window)
{
    auto panel = topPanel(window);
    if (!panel)
        return;
    const Rect screen = window.bounds();
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_rectangle(cr, 0, 0, screen.width(), screen.height());
    cairo_fill(cr);
    const Color blue(0, 0.478, 1);
    if (!panel->sheet) {
        rounded(cr, panel->box, 8);
        cairo_set_source_rgba(cr, 0.97, 0.97, 0.97, 0.98);
        cairo_fill(cr);
        text(cr, panel->title, Font::boldSystemFont(17), Color::black(), panel->titleRect, 0);
        text(cr, panel->message, Font::systemFont(13), Color::black(), panel->messageRect, 0);
    } else {
        // The main plate ends 8 points above the last button. With buttons at 0, 44 and 96 it is
        // 88 high and holds the first two.
        const double cancelTop = panel->buttons.empty() ? panel->box.maxY() : panel->buttons.back().frame.y();
        rounded(
            cr, Rect(panel->box.x(), panel->box.y(), panel->box.width(), cancelTop - panel->box.y() - 8), 8);
        cairo_set_source_rgba(cr, 0.97, 0.97, 0.97, 0.98);
        cairo_fill(cr);
        text(cr, panel->title, Font::systemFont(13), Color::gray(), panel->titleRect, 0);
    }
    cairo_set_line_width(cr, 0.5);
    for (std::size_t i = 0; i < panel->buttons.size(); ++i) {
        const auto& b = panel->buttons[i];
        // The last of several sheet buttons gets its own plate, filled before its rule and title
        // so that it does not cover them.
        if (panel->sheet && i + 1 == panel->buttons.size() && panel->buttons.size() > 1) {
            rounded(cr, b.frame, 8);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
        }
        cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
        // A quarter point is half the line width, which keeps the whole rule inside the button's
        // frame.
        cairo_move_to(cr, b.frame.x(), b.frame.y() + 0.25);
        cairo_line_to(cr, b.frame.maxX(), b.frame.y() + 0.25);
        // An equal top means the two buttons stand side by side and need a divider. The exact
        // comparison holds because topPanel gives both the same value.
        if (!panel->sheet && i > 0 && b.frame.y() == panel->buttons[i - 1].frame.y()) {
            cairo_move_to(cr, b.frame.x() + 0.25, b.frame.y());
            cairo_line_to(cr, b.frame.x() + 0.25, b.frame.maxY());
        }
        cairo_stroke(cr);
        // Emphasis shows as bold type in an alert and as red in a sheet.
        const bool strong = panel->emphasised[i];
        const Color color = panel->sheet && strong ? Color(1, 0.23, 0.19) : blue;
        text(cr, b.title, strong && !panel->sheet ? Font::boldSystemFont(17) : Font::systemFont(17), color,
            b.frame, 1);
    }
}

} // namespace platform
