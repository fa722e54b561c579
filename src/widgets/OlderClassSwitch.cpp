#include "widgets/OlderClassSwitch.h"

#include "clients/addressbook/ContactClient.h"
#include "core/LoginerUtil.h"
#include "widgets/ClassChangeCell.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"

namespace hs {

using namespace platform;

OlderClassSwitch::OlderClassSwitch(
    std::weak_ptr<View> host, std::function<void()> turnArrow, std::function<void()> chosen)
    : host_(std::move(host)), turnArrow_(std::move(turnArrow)), chosen_(std::move(chosen))
{
}

void OlderClassSwitch::open()
{
    if (turnArrow_)
        turnArrow_();
    if (UserDefaults::standard().stringForKey("type") == "1")
        return getClass();
    tablist_ = LoginerUtil::getChildrensClassesList();
    showAlert();
}

void OlderClassSwitch::getClass()
{
    auto host = host_.lock();
    if (!host)
        return;
    auto hud = ProgressHud::showHUDAddedTo(*host, true);
    hud->setLabelText(kClassLoading);
    const bool started = classes_.start(
        [](auto done) { return ContactClient::sharedClient().getContact("2", "1", "", done); },
        [this, hud](ServiceResult<ContactGroup> result) {
            hud->hide(true);
            if (!result) {
                if (auto view = host_.lock())
                    OverlayHudHelper::showMsg(kFailure, *view);
                return;
            }
            if (!result.value().succeeded()) {
                AlertView::show(kClassFailureTitle, result.value().desc, "确定");
                return;
            }
            tablist_ = result.value().groupList;
            showAlert();
        });
    if (!started)
        hud->hide(false);
}

void OlderClassSwitch::showAlert()
{
    popup_ = ListPopup::make(kSwitchTitle, std::weak_ptr<ListPopupDataSource>(shared_from_this()), kSwitchClose);
    std::weak_ptr<OlderClassSwitch> weak = weak_from_this();
    popup_->setSelectionHandler([weak](int row) {
        if (auto self = weak.lock())
            self->chooseClass(row);
    });
    popup_->setCancelHandler([weak] {
        if (auto self = weak.lock(); self && self->turnArrow_)
            self->turnArrow_();
    });
    popup_->show();
}

int OlderClassSwitch::numberOfRowsInListPopup(ListPopup&)
{
    return static_cast<int>(std::visit([](const auto& list) { return list.size(); }, tablist_));
}

std::string OlderClassSwitch::classNameAt(int row) const
{
    const auto at = static_cast<size_t>(row);
    if (const auto* groups = std::get_if<std::vector<ContactGroupList>>(&tablist_))
        return at < groups->size() ? (*groups)[at].group_name : "";
    const auto& classes = std::get<std::vector<ClazzInfo>>(tablist_);
    return at < classes.size() ? classes[at].m_strClassName : "";
}

TableViewCell::Ptr OlderClassSwitch::listPopupCellForRow(ListPopup&, TableView& table, int row)
{
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "Cell");
    cell->setBackgroundColor(Color::pattern("listtopditu.png"));
    // A class cell left from an earlier use goes; a new one shows this row's class.
    const auto subviews = cell->contentView()->subviews();
    for (const auto& subview : subviews)
        if (std::dynamic_pointer_cast<ClassChangeCell>(subview))
            subview->removeFromSuperview();
    auto content = std::make_shared<ClassChangeCell>(Rect(0, 0, ListPopup::kWidth, ListPopup::kRowHeight));
    content->setContentText(classNameAt(row));
    cell->contentView()->addSubview(content);
    cell->setFrame(content->frame());
    return cell;
}

void OlderClassSwitch::chooseClass(int row)
{
    if (turnArrow_)
        turnArrow_();
    auto& defaults = UserDefaults::standard();
    const auto at = static_cast<size_t>(row);
    if (const auto* groups = std::get_if<std::vector<ContactGroupList>>(&tablist_)) {
        if (at >= groups->size())
            return;
        defaults.setString("classid", (*groups)[at].group_id);
        defaults.setString("classname", (*groups)[at].group_name);
    } else {
        const auto& classes = std::get<std::vector<ClazzInfo>>(tablist_);
        if (at >= classes.size())
            return;
        // The chosen class's own ids, not entries of lists in another order.
        defaults.setString("classname", classes[at].m_strClassName);
        defaults.setString("classid", classes[at].m_strClassId);
        defaults.setString("id", classes[at].m_strParentId);
    }
    if (chosen_)
        chosen_();
}

} // namespace hs
