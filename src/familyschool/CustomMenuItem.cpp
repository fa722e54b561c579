/*
 * Builds a dark drop-down menu of three button rows and passes the index of a pressed row to a
 * weakly held delegate. The constructor lays out the full menu through menuRow(). When the view
 * first enters a window, adjustForUser() may hide the top row, move the other two up and shorten
 * the frame, so the final size is known only after the menu has been shown.
 */
#include "familyschool/CustomMenuItem.h"

#include "clients/familyschool/MessageScreenParams.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

namespace {

constexpr const char* kMenuRepliesBox = "家长回音";

// The row's picture and caption ride on its button, so a touch anywhere on the
// row is the button's and they move with it.
void menuRow(CustomMenuItem& menu, int row, const char* image, const char* title,
    std::shared_ptr<Button>& btn, std::shared_ptr<ImageView>& icon, std::shared_ptr<Label>& label)
{
    // Row 2 starts at 2 * 44 = 88.
    const double top = row * CustomMenuItem::kRowHeight;
    btn = std::make_shared<Button>(Rect(0, top, CustomMenuItem::kWidth, CustomMenuItem::kRowHeight));
    btn->setBackgroundColor(Color::clear());
    icon = std::make_shared<ImageView>(Rect(14, 11, 22, 22));
    icon->setImage(Image::named(image));
    label = std::make_shared<Label>(Rect(46, 0, CustomMenuItem::kWidth - 52, CustomMenuItem::kRowHeight));
    label->setText(title);
    label->setFont(Font::systemFont(15));
    label->setTextColor(Color::white());
    label->setBackgroundColor(Color::clear());
    btn->addSubview(icon);
    btn->addSubview(label);
    menu.addSubview(btn);
    // The line belongs to the menu, not to the button, so it stays in place when adjustForUser()
    // moves the rows. With two rows left, the line at 44 still parts them and the one at 88 falls
    // on the new bottom edge.
    if (row > 0) {
        auto line = std::make_shared<View>(Rect(8, top, CustomMenuItem::kWidth - 16, 0.5));
        line->setBackgroundColor(Color::white(1, 0.25));
        menu.addSubview(line);
    }
}

} // namespace

std::shared_ptr<CustomMenuItem> CustomMenuItem::loadFromNib(Point origin)
{
    return std::make_shared<CustomMenuItem>(Rect(origin.x, origin.y, kWidth, 3 * kRowHeight));
}

CustomMenuItem::CustomMenuItem(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color(0.16, 0.18, 0.21, 0.92));
    layer().cornerRadius = 4;
    // Cuts off what lies beyond the frame, such as the lower separator once the menu is shortened.
    setClipsToBounds(true);
    menuRow(*this, 0, "newsms_writemessage", kWriteTitle, sendmsgBtn_, sendmsgImage_, sendmsgLabel_);
    menuRow(*this, 1, "newsms_open", kInboxTitle, receiveBoxBtn_, receiveBoxImage_, receiveBoxLabel_);
    menuRow(*this, 2, "newsms_outbox", kOutboxTitle, sendBoxBtn_, sendBoxImage_, sendBoxLabel_);
    sendmsgBtn_->addTarget(this, &CustomMenuItem::pressButton1, ControlEvent::TouchUpInside);
    receiveBoxBtn_->addTarget(this, &CustomMenuItem::pressButton2, ControlEvent::TouchUpInside);
    sendBoxBtn_->addTarget(this, &CustomMenuItem::pressButton3, ControlEvent::TouchUpInside);
}

CustomMenuItem::~CustomMenuItem() = default;

void CustomMenuItem::pressButton1()
{
    report(0);
}
void CustomMenuItem::pressButton2()
{
    report(1);
}
void CustomMenuItem::pressButton3()
{
    report(2);
}

void CustomMenuItem::report(int index)
{
    // If the delegate is gone, the press is dropped.
    if (auto delegate = delegate_.lock())
        delegate->pressBtn(index);
}

void CustomMenuItem::didMoveToWindow()
{
    View::didMoveToWindow();
    // This also runs when the view leaves its window, hence the window() test. adjusted_ limits
    // the change to one time; a second pass would move the rows up by another 44 points.
    if (window() && !adjusted_) {
        adjusted_ = true;
        adjustForUser();
    }
}

void CustomMenuItem::adjustForUser()
{
    // A teacher answers parents' replies from the message itself, so that box's
    // menu offers no write row.
    if (UserDefaults::standard().stringForKey("type") != "1"
        || MessageScreenParams::smstitle() != kMenuRepliesBox)
        return;
    const double shift = sendmsgBtn_->frame().height();
    for (const View::Ptr& view : {View::Ptr(sendmsgBtn_), View::Ptr(sendmsgImage_), View::Ptr(sendmsgLabel_)})
        view->setHidden(true);
    // The rows' pictures and captions move with their buttons.
    for (const View::Ptr& view : {View::Ptr(receiveBoxBtn_), View::Ptr(sendBoxBtn_)}) {
        // The inbox row goes from 44 to 0 and the outbox row from 88 to 44.
        Rect f = view->frame();
        f.origin.y -= shift;
        view->setFrame(f);
    }
    Rect f = frame();
    // A full menu of 132 points shrinks to 88, matching the two rows left.
    f.size.height -= shift;
    setFrame(f);
}

} // namespace hs
