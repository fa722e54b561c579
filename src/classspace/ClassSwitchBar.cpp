/*
 * Shows the current class and lets the user switch it through a drop-down list placed in the bar's
 * superview. showClass alone sets the label and the class id, and it calls no one; didSelectIndex
 * and classesChanged call it first and the change callback afterwards, which can thus read the new
 * id. The classes are read from the shared community client at each use, and a notification brings
 * in changes to them.
 */
#include "classspace/ClassSwitchBar.h"

#include "clients/community/CommunityClient.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace hs {

using namespace platform;

ClassSwitchBar::ClassSwitchBar(double width, std::function<void()> changed)
    : View(Rect(0, 0, width, kHeight)), changed_(std::move(changed))
{
    setBackgroundColor(Color(0.95, 0.96, 0.97, 1));
    setAutoresizingMask(Autoresizing::FlexibleWidth);
    // At width 320 the label spans 12 to 282 and the arrow 290 to 310.
    classLabel_ = std::make_shared<Label>(Rect(12, 0, width - 50, kHeight));
    classLabel_->setFont(Font::boldSystemFont(15));
    classLabel_->setTextColor(Color::darkGray());
    classLabel_->setBackgroundColor(Color::clear());
    addSubview(classLabel_);
    arrow_ = std::make_shared<ImageView>(Image::named(kArrowClosed));
    arrow_->setFrame(Rect(width - 30, 8, 20, 20));
    arrow_->setContentMode(ContentMode::Center);
    addSubview(arrow_);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(this, &ClassSwitchBar::tapped);
    addTouchInterceptor(tap);
    setAccessibilityIdentifier(kAccessibilityId);
    // The callback captures this bare, so the observer must not outlive the bar; it is kept as a
    // member for that.
    classesObserver_ = NotificationCenter::defaultCenter().addObserver(
        CommunityClient::kUserInfoChangedNotification, [this](const Notification&) { classesChanged(); });
}

ClassSwitchBar::~ClassSwitchBar() = default;

void ClassSwitchBar::showClass(int index)
{
    // Kept as asked, before a negative index is resolved: -1 means the last class, so it gives 2
    // of three classes and 4 once the list has grown to five.
    askedIndex_ = index;
    const auto& user = CommunityClient::sharedClient().userInfo();
    const int count = user ? static_cast<int>(user->clazz.size()) : 0;
    if (index < 0)
        index += count;
    if (index < 0 || index >= count) {
        classLabel_->setText("");
        currentClassId_.clear();
        return;
    }
    const auto& clazz = user->clazz[static_cast<size_t>(index)];
    classLabel_->setText(clazz.grade_name + clazz.name);
    currentClassId_ = clazz.id;
}

void ClassSwitchBar::classesChanged()
{
    const auto& user = CommunityClient::sharedClient().userInfo();
    // Signed out: the screens go with the session; nothing new to show here.
    if (!user)
        return;
    // A class that is still listed stays chosen wherever it now stands; an empty id falls through,
    // so classes that arrive late get shown.
    if (!currentClassId_.empty()
        && std::any_of(user->clazz.begin(), user->clazz.end(),
            [&](const auto& clazz) { return clazz.id == currentClassId_; }))
        return;
    // A copy, because showClass overwrites the id and the old one is compared below.
    const std::string shown = currentClassId_;
    showClass(askedIndex_);
    // A chooser made for the old list would offer classes the user no longer has.
    if (classMenu_) {
        classMenu_->removeFromSuperview();
        classMenu_.reset();
        arrow_->setImage(Image::named(kArrowClosed));
    }
    if (currentClassId_ != shown && changed_)
        changed_();
}

void ClassSwitchBar::tapped(GestureRecognizer&)
{
    showClassList();
}

void ClassSwitchBar::showClassList()
{
    View* host = superview();
    if (!host)
        return;
    // The list is made once and then only hidden and shown, until a changed class list removes it.
    if (classMenu_) {
        const bool show = classMenu_->isHidden();
        classMenu_->setHidden(!show);
        arrow_->setImage(Image::named(show ? kArrowOpen : kArrowClosed));
        if (show)
            host->bringSubviewToFront(classMenu_.get());
        return;
    }
    const auto& user = CommunityClient::sharedClient().userInfo();
    const double classes = user ? static_cast<double>(user->clazz.size()) : 0;
    const Rect bounds = host->bounds();
    // A host 480 high caps the rows at 436, and the 9 extra points make the list 445.
    const double height
        = std::min(CustomTableMenu::kRowHeight * classes, std::floor(bounds.height() - 44)) + 9;
    classMenu_ = std::make_shared<CustomTableMenu>(Rect(0, frame().maxY(), bounds.width(), height));
    classMenu_->setDelegate(self_.as<CustomTableMenuDelegate>(this));
    classMenu_->tableview()->setScrollEnabled(true);
    host->addSubview(classMenu_);
    arrow_->setImage(Image::named(kArrowOpen));
}

void ClassSwitchBar::didSelectIndex(int index, const std::string&)
{
    arrow_->setImage(Image::named(kArrowClosed));
    const auto& user = CommunityClient::sharedClient().userInfo();
    if (!user || index < 0 || index >= static_cast<int>(user->clazz.size()))
        return;
    // Choosing the class already shown closes the arrow but starts no reload.
    if (user->clazz[static_cast<size_t>(index)].id == currentClassId_)
        return;
    showClass(index);
    if (changed_)
        changed_();
}

} // namespace hs
