/*
 * Turns a contact group received by notification into rows to tick, and hands the ticked members
 * back through a second notification. showGroup rebuilds items_ from the group and the ids given
 * to the constructor; taps then change the ticks, and selection reads them out for setSend. While
 * hasGroupRow_ is set, index 0 is the group and members start at 1, a layout that the tap handling
 * and selection both rely on. Observing starts in viewDidLoad and stops when the screen
 * disappears, so a group posted outside that time is missed.
 */
#include "familyschool/MutableSelectViewController.h"

#include "screenkit/Skin.h"
#include "core/ViewUtil.h"
#include "widgets/FileItemTableCell.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace hs {

using namespace platform;

namespace {

// Read from the defaults at each call, not cached. The value "3" is the parent, who gets no group
// row and whose tick moves instead of adding up.
std::string userType()
{
    return UserDefaults::standard().stringForKey("type");
}

} // namespace

MutableSelectViewController::MutableSelectViewController(std::vector<std::string> selectedIds)
    : selectedIds_(std::move(selectedIds))
{
    setTitle(kTitle);
}

MutableSelectViewController::~MutableSelectViewController() = default;

void MutableSelectViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    // The group may be posted as soon as the list is presented.
    observeGroups();
    setEdgesForExtendedLayout(RectEdge::None);
    count_s_ = 0;
    tableView()->setRowHeight(kRowHeight);
    // The table stays in editing mode while members are picked, and didSelectRowAtIndexPath
    // toggles ticks only in that mode. Without this setting the taps would not arrive there.
    tableView()->setAllowsSelectionDuringEditing(true);

    if (NavigationController* nav = navigationController())
        Skin::applyToBar(*nav->navigationBar());
    navigationItem().setLeftBarButtonItem(
        ViewUtil::backPageItem(this, &MutableSelectViewController::backPage, "backPage"));
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        "确定", this, &MutableSelectViewController::setSend, Rect(0, 0, 52, 30)));

    tableView()->setEditing(true, true);
    reloadSoon();
}

void MutableSelectViewController::observeGroups()
{
    observe(kSendContactNotification, &MutableSelectViewController::showlist);
}

void MutableSelectViewController::viewDidAppear(bool animated)
{
    TableViewController::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &MutableSelectViewController::ShowNotifitionPage));
    // Each observation once, however often the list appears.
    stopObserving();
    observeGroups();
}

void MutableSelectViewController::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    TableViewController::viewWillDisappear(animated);
    stopObserving();
}

void MutableSelectViewController::reloadSoon()
{
    // The delayed block holds the table weakly, so closing the list within the 0.3 seconds neither
    // keeps the table alive nor reloads one that is gone.
    afterDelay(kReloadDelay, [table = std::weak_ptr<TableView>(tableView())] {
        if (auto t = table.lock())
            t->reloadData();
    });
}

void MutableSelectViewController::setEditing(bool, bool animated)
{
    tableView()->setEditing(!tableView()->isEditing(), animated);
    reloadSoon();
}

void MutableSelectViewController::showlist(const Notification& notification)
{
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The group is
    // accepted by value or behind a shared pointer; an object of another type, or a null shared
    // pointer, leaves the rows as they are.
    if (const auto* group = std::any_cast<ContactGroupList>(&notification.object))
        showGroup(*group);
    else if (const auto* shared = std::any_cast<std::shared_ptr<ContactGroupList>>(&notification.object);
             shared && *shared)
        showGroup(**shared);
}

void MutableSelectViewController::showGroup(const ContactGroupList& group)
{
    // The copy is kept for its group id: selection returns nothing until tablist_ is set, and that
    // is how setSend knows whether a group has arrived.
    tablist_ = group;
    items_.clear();
    // The delegate's group only sizes the reservation. The rows come from `group`, so a missing
    // delegate changes nothing the user sees.
    if (auto delegate = delegate_.lock())
        items_.reserve(delegate->passValue().group_members.size());
    size_t matches = 0;
    for (const auto& member : group.group_members) {
        Item item;
        item.title = member.name;
        item.id = member.user_id;
        item.order_status = member.order_status;
        item.order_des = member.order_des;
        // Rows start ticked when their id is among the ids given to the constructor. This applies
        // to members who may not be chosen as well, and a tap cannot untick those later.
        const auto found = std::count(selectedIds_.begin(), selectedIds_.end(), item.id);
        matches += static_cast<size_t>(found);
        // Each choosable member is put at the very front, so those members end up in reverse
        // order. A (choosable), B (not), C (choosable) becomes C, A, B.
        item.isChecked = found > 0;
        // Choosable members go first, the others after them in the group's order.
        if (item.isChoosable())
            items_.insert(items_.begin(), std::move(item));
        else
            items_.push_back(std::move(item));
    }
    // Set anew for each group, because selection and the tap handling use it to decide whether
    // index 0 is a member.
    hasGroupRow_ = userType() != "3";
    if (hasGroupRow_) {
        Item all;
        all.title = group.group_name + kGroupRowSuffix;
        all.id = group.group_id;
        // Status "0" makes the group row choosable, so a tap on it passes the check meant for
        // members who are locked.
        all.order_status = "0";
        // The group row starts ticked only if the matches cover the whole group: with three
        // members, three matching ids tick it and two do not. It is inserted last so that it lands
        // above the choosable members.
        all.isChecked = matches == group.group_members.size();
        items_.insert(items_.begin(), std::move(all));
    }
    // showGroup is public and may run before the view exists; the rows are then kept and the table
    // is left alone.
    if (isViewLoaded())
        tableView()->reloadData();
}

std::optional<MutableSelectViewController::Selection> MutableSelectViewController::selection() const
{
    if (!tablist_)
        return std::nullopt;
    Selection result;
    result.group_id = tablist_->group_id;
    // Starting at 1 skips the group row, whose id is a group id and must not end up among the
    // member ids.
    for (size_t i = hasGroupRow_ ? 1 : 0; i < items_.size(); ++i) {
        if (!items_[i].isChecked)
            continue;
        // Tested before the push, so it holds only for the first ticked row. ids and titles grow
        // together, and the same index in both means the same member.
        if (result.ids.empty())
            result.firstTitle = items_[i].title;
        result.ids.push_back(items_[i].id);
        result.titles.push_back(items_[i].title);
    }
    return result;
}

void MutableSelectViewController::setSend()
{
    // Before a group arrived there is no group id to hand back: the list only closes.
    if (auto result = selection())
        NotificationCenter::defaultCenter().post(kContactSelectFinish, *result, nullptr, this);
    dismissViewController(false);
}

void MutableSelectViewController::backPage()
{
    dismissViewController(true);
}

int MutableSelectViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(items_.size());
}

TableViewCell::Ptr MutableSelectViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // A row outside items_ gets a blank cell instead of an out-of-range read, for instance if the
    // table asks with an old path after the rows changed.
    if (path.row < 0 || path.row >= static_cast<int>(items_.size()))
        return std::make_shared<TableViewCell>();
    const Item& item = items_[path.row];
    auto cell = std::dynamic_pointer_cast<FileItemTableCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<FileItemTableCell>(TableViewCellStyle::Value1, kCellIdentifier);
        cell->textLabel().setFont(Font::systemFont(17));
    }
    cell->setAccessoryType(TableViewCellAccessoryType::None);
    cell->textLabel().setText(item.title + "  " + item.order_des);
    cell->textLabel().setTextColor(item.isChoosable() ? Color::black() : Color::gray());
    // Cells are reused: every row sets its own background, so the first row's
    // picture does not travel to others.
    if (path.row == 0) {
        auto top = std::make_shared<ImageView>(Image::named("listtopditu.png"));
        top->setFrame(cell->bounds());
        cell->setBackgroundView(top);
    } else {
        auto plain = std::make_shared<View>(cell->bounds());
        plain->setBackgroundColor(Color::white());
        cell->setBackgroundView(plain);
    }
    cell->textLabel().setBackgroundColor(Color::clear());
    cell->setChecked(item.isChecked);
    return cell;
}

double MutableSelectViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight;
}

TableViewCellEditingStyle MutableSelectViewController::editingStyleForRowAtIndexPath(
    TableView&, const IndexPath&)
{
    // With no editing style the rows show no delete or insert control, although the table is in
    // editing mode.
    return TableViewCellEditingStyle::None;
}

void MutableSelectViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    if (path.row < 0 || path.row >= static_cast<int>(items_.size()))
        return;
    // A single row here is the group row itself, so the group has no members to tick.
    if (hasGroupRow_ && items_.size() == 1) {
        AlertView::show("提示", "没有可以选择的用户", "确定");
        return;
    }
    Item& tapped = items_[path.row];
    if (!tapped.isChoosable()) {
        AlertView::show("提示", "用户（" + tapped.title + "）:" + tapped.order_des, "确定");
        return;
    }
    if (table.isEditing()) {
        // Example for a parent with A ticked and count_s_ at 1: tapping B clears every row, ticks
        // B and leaves the count at 1. Tapping B again takes the other branch, which unticks it
        // and brings the count to 0.
        if (userType() == "3" && count_s_ >= 1 && !tapped.isChecked) {
            // A parent who has ticked moves his tick to the tapped member.
            for (auto& item : items_)
                item.isChecked = false;
            tapped.isChecked = true;
            count_s_ = 1;
        } else {
            tapped.isChecked = !tapped.isChecked;
            count_s_ += tapped.isChecked ? 1 : -1;
        }
        table.reloadData();
    }
    // The group row has already been toggled above, so its new state is copied to the members.
    // Those who may not be chosen keep the tick they had.
    if (hasGroupRow_ && path.row == 0) {
        const bool on = items_.front().isChecked;
        for (size_t i = 1; i < items_.size(); ++i)
            if (items_[i].isChoosable())
                items_[i].isChecked = on;
        table.reloadData();
    }
    // begin() + 1 is valid because the bounds check at the top guarantees at least one row. If the
    // group row was just ticked but no member could take the tick, this step unticks it again.
    // Ticking every member one by one does not tick the group row.
    const bool memberTicked
        = std::any_of(items_.begin() + 1, items_.end(), [](const Item& item) { return item.isChecked; });
    if (!memberTicked && hasGroupRow_) {
        // The last member unticked unticks the group.
        items_.front().isChecked = false;
        table.reloadData();
    }
    table.deselectRowAtIndexPath(path, true);
}

void MutableSelectViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
