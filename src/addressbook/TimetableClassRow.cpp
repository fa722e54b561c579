/*
 * Shows the current class and lets the user pick another from a list that drops down below the
 * row. pressClassBtn builds the list on first use and toggles it after that; a picked row comes
 * back through didSelectIndex, which reports to the owner through onChoose_. The menu is a subview
 * of the host and not of the row, so the destructor removes it.
 */
#include "addressbook/TimetableClassRow.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace hs {

using namespace platform;

TimetableClassRow::TimetableClassRow(const Rect& frame, std::string classId)
    : View(frame), classId_(std::move(classId))
{
    button_ = std::make_shared<Button>(bounds(), ButtonType::Custom);
    button_->setAccessibilityIdentifier("timetable-class");
    button_->addTarget(this, &TimetableClassRow::pressClassBtn, ControlEvent::TouchUpInside);
    addSubview(button_);
    classLabel_ = std::make_shared<Label>(Rect(15, 0, frame.width() - 50, frame.height()));
    classLabel_->setFont(Font::boldSystemFont(16));
    classLabel_->setText(TimetableClasses::nameOf(classId_));
    classLabel_->setUserInteractionEnabled(false);
    button_->addSubview(classLabel_);
    classImageView_ = std::make_shared<ImageView>(Image::named(TimetableClasses::kClassArrowClosed));
    classImageView_->setFrame(Rect(frame.width() - 30, (frame.height() - 16) / 2, 16, 16));
    classImageView_->setContentMode(ContentMode::Center);
    classImageView_->setUserInteractionEnabled(false);
    button_->addSubview(classImageView_);
}

TimetableClassRow::~TimetableClassRow()
{
    if (menu_)
        menu_->removeFromSuperview();
}

// Keeps the arrow in step with the list. Needs menu_, which pressClassBtn builds before its first
// call.
void TimetableClassRow::setOpen(bool open)
{
    menu_->setHidden(!open);
    classImageView_->setImage(
        Image::named(open ? TimetableClasses::kClassArrowOpen : TimetableClasses::kClassArrowClosed));
}

void TimetableClassRow::pressClassBtn()
{
    // Without a host set, the list opens in the superview; a row not yet added to a view does
    // nothing.
    View* host = host_ ? host_ : superview();
    if (!host)
        return;
    if (!menu_) {
        const double top = frame().maxY();
        // As tall as its rows, but held to the space below: a host 480 high with the row ending at
        // 88 allows 480 - 88 - 64 = 328. The outer max keeps it from going negative.
        const double rows = static_cast<double>(TimetableClasses::all().size()) * CustomTableMenu::kRowHeight;
        menu_ = std::make_shared<CustomTableMenu>(Rect(frame().x(), top, frame().width(),
            std::max(0.0, std::min(rows, host->bounds().height() - top - 64))));
        menu_->setDelegate(self_.as<CustomTableMenuDelegate>(this));
        // Starts hidden, so that the toggle below opens it on the first tap.
        menu_->setHidden(true);
        host->addSubview(menu_);
    }
    const bool open = menu_->isHidden();
    setOpen(open);
    if (open)
        host->bringSubviewToFront(menu_.get());
    menu_->freshLayout();
}

void TimetableClassRow::didSelectIndex(int index, const std::string& className)
{
    setOpen(false);
    const auto entry = TimetableClasses::at(index);
    if (!entry)
        return;
    classLabel_->setText(className);
    // Picking the current class again only closes the list and causes no new load.
    if (entry->classId == classId_)
        return;
    classId_ = entry->classId;
    if (onChoose_)
        onChoose_(*entry);
}

} // namespace hs
