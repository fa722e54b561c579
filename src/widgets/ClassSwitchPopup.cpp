/*
 * Gets a list of classes from one of two sources, shows it in a list popup and writes the picked
 * row to the user defaults. open() chooses the source, and both paths end in showAlert(), which
 * needs tablist_ filled first because the popup reads its rows back from this object. tablist_ is
 * a variant, so counting, naming and storing rows each depend on which list it holds. The object
 * must be owned by a shared_ptr, since showAlert() calls shared_from_this().
 */
#include "widgets/ClassSwitchPopup.h"

#include "clients/addressbook/ContactClient.h"
#include "core/LoginerUtil.h"
#include "widgets/ClassChangeCell.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace hs {

void ClassSwitchPopup::open(platform::View& view)
{
    if (platform::UserDefaults::standard().stringForKey("type") == "1")
        return getClass(view);
    tablist_ = LoginerUtil::getChildrensClassesList();
    showAlert();
}

void ClassSwitchPopup::getClass(platform::View& view)
{
    auto hud = platform::ProgressHud::showHUDAddedTo(view, true);
    hud->setLabelText(kLoadingText);
    // The answer may come after the view is gone, so the raw pointer is dereferenced only once
    // this token proves still alive.
    std::weak_ptr<void> host = view.lifeToken();
    platform::View* shown = &view;
    const bool started = classes_.start(
        [](auto done) { ContactClient::sharedClient().getContact("2", "1", "", done); },
        [this, hud, host, shown](ServiceResult<ContactGroup> result) {
            hud->hide(true);
            if (!result) {
                if (!host.expired())
                    OverlayHudHelper::showMsg(kFailureText, *shown, 1.0, failureOffset_);
                return;
            }
            // Two failures are told apart: no result at all puts a brief message over the view,
            // while an answer that refuses shows its own description in an alert. Both leave
            // tablist_ as it was and open no popup.
            if (!result.value().succeeded()) {
                platform::AlertView::show(kRefusedTitle, result.value().desc, "确定");
                return;
            }
            tablist_ = result.value().groupList;
            showAlert();
        });
    // A refused start brings no answer to hide this call's hud, so it is taken down here.
    if (!started)
        hud->hide(false);
}

void ClassSwitchPopup::showAlert()
{
    alert_ = platform::ListPopup::make(kTitle, std::weak_ptr<platform::ListPopupDataSource>(shared_from_this()), kClose);
    // Weak, because this object owns the popup and the popup keeps the handlers: a strong capture
    // would close a cycle.
    std::weak_ptr<ClassSwitchPopup> self = weak_from_this();
    alert_->setSelectionHandler([self](int row) {
        auto alive = self.lock();
        // The choice is stored before chosen_ runs, so that handler can already read the new class
        // from the defaults.
        if (alive && storeChoice(alive->tablist_, row) && alive->chosen_)
            alive->chosen_();
    });
    alert_->setCancelHandler([self] {
        auto alive = self.lock();
        if (alive && alive->closed_)
            alive->closed_();
    });
    alert_->show();
}

bool ClassSwitchPopup::storeChoice(const Classes& classes, int row)
{
    auto& defaults = platform::UserDefaults::standard();
    // Tested before the cast, which would turn -1 into a huge index.
    if (row < 0)
        return false;
    const auto at = static_cast<size_t>(row);
    if (const auto* groups = std::get_if<std::vector<ContactGroupList>>(&classes)) {
        if (at >= groups->size())
            return false;
        defaults.setString("classid", (*groups)[at].group_id);
        defaults.setString("classname", (*groups)[at].group_name);
        return true;
    }
    // The variant has just two alternatives, so a failed get_if above means this one is held.
    const auto& children = std::get<std::vector<ClazzInfo>>(classes);
    if (at >= children.size())
        return false;
    defaults.setString("classname", children[at].m_strClassName);
    defaults.setString("classid", children[at].m_strClassId);
    defaults.setString("id", children[at].m_strParentId);
    return true;
}

int ClassSwitchPopup::numberOfRowsInListPopup(platform::ListPopup&)
{
    return static_cast<int>(std::visit([](const auto& list) { return list.size(); }, tablist_));
}

std::string ClassSwitchPopup::classNameAt(int row) const
{
    // A negative row becomes a huge index here and so gets the empty name, like a row past the
    // end.
    const auto at = static_cast<size_t>(row);
    if (const auto* groups = std::get_if<std::vector<ContactGroupList>>(&tablist_))
        return at < groups->size() ? (*groups)[at].group_name : "";
    const auto& children = std::get<std::vector<ClazzInfo>>(tablist_);
    return at < children.size() ? children[at].m_strClassName : "";
}

platform::TableViewCell::Ptr ClassSwitchPopup::listPopupCellForRow(
    platform::ListPopup&, platform::TableView& table, int row)
{
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Subtitle, "Cell");
    cell->setBackgroundColor(platform::Color::pattern("listtopditu.png"));
    // A class cell left from an earlier use goes; a new one shows this row's class.
    const auto subviews = cell->contentView()->subviews();
    // The list is a copy, so removing a view does not disturb the loop.
    for (const auto& subview : subviews)
        if (std::dynamic_pointer_cast<ClassChangeCell>(subview))
            subview->removeFromSuperview();
    auto content = std::make_shared<ClassChangeCell>(
        platform::Rect(0, 0, platform::ListPopup::kWidth, platform::ListPopup::kRowHeight));
    content->setContentText(classNameAt(row));
    cell->contentView()->addSubview(content);
    // Must follow setContentText(), which resizes the content to its text: with no title, a fitted
    // text 20 high gives 22 + 36 = 58.
    cell->setFrame(content->frame());
    return cell;
}

} // namespace hs
