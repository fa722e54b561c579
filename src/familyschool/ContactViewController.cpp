/*
 * Loads contact groups, lets the user tick members and posts the ticked ones on confirming.
 * requestGroups() fetches, takeGroups() stores the groups in tablist_ and their members in
 * dataArray_, and the table callbacks draw from these two lists, which must keep the same length
 * and order because a section number indexes both. Touch handlers change flags in the lists and
 * then reload the table, so rows and headers are rebuilt from the data. finishSelectContact()
 * gathers the ticks through ContactSelection, posts the result and leaves.
 */
#include "familyschool/ContactViewController.h"

#include "clients/addressbook/ContactClient.h"
#include "clients/community/CommunityClient.h"
#include "core/ServerConfig.h"
#include "core/ViewUtil.h"
#include "clients/familyschool/ContactItem.h"
#include "clients/familyschool/ContactSelection.h"
#include "familyschool/ContactTableCell.h"
#include "clients/familyschool/MessageScreenParams.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace hs {

using namespace platform;

namespace {

// The ids "12" and "15" become "12,15"; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& pieces)
{
    std::string text;
    for (const std::string& piece : pieces)
        text += (text.empty() ? "" : ",") + piece;
    return text;
}

const Color kPickerGrey(68 / 255.0, 68 / 255.0, 68 / 255.0);
const Color kPickerLine(238 / 255.0, 238 / 255.0, 238 / 255.0);

std::shared_ptr<Label> pickerLabel(const Rect& frame, const std::string& text, TextAlignment alignment)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(16));
    label->setTextColor(kPickerGrey);
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(alignment);
    return label;
}

} // namespace

ContactViewController::ContactViewController() = default;
ContactViewController::~ContactViewController() = default;

std::string ContactViewController::queryTypeFor(const std::string& category)
{
    return category == "3" ? "4" : category;
}

void ContactViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white(0.95));

    headview_ = std::make_shared<View>(Rect(0, 0, 320, kHeaderHeight));
    headview_->setBackgroundColor(Color::white(0.97));
    selectallButton_ = std::make_shared<Button>(Rect(0, 0, 130, kHeaderHeight));
    selectallButton_->setAccessibilityIdentifier("selectAll");
    selectallButton_->addTarget(this, &ContactViewController::pressSelectAll, ControlEvent::TouchUpInside);
    selectallImageView_ = std::make_shared<ImageView>(Rect(15, 10, 20, 20));
    selectallImageView_->setImage(Image::named("contact_unselectall"));
    selectallButton_->addSubview(selectallImageView_);
    selectallButton_->addSubview(
        pickerLabel(Rect(43, 0, 80, kHeaderHeight), kSelectAllTitle, TextAlignment::Left));
    headview_->addSubview(selectallButton_);
    auto reload = std::make_shared<Button>(Rect(240, 5, 65, 30));
    reload->setTitle(kReloadTitle);
    reload->setTitleColor(Color::rgb255(0x1F, 0xA5, 0x9B));
    reload->titleLabel()->setFont(Font::systemFont(15));
    reload->addTarget(this, &ContactViewController::pressTongbu, ControlEvent::TouchUpInside);
    headview_->addSubview(reload);
    auto line = std::make_shared<View>(Rect(0, kHeaderHeight - 0.5, 320, 0.5));
    line->setBackgroundColor(kPickerLine);
    headview_->addSubview(line);
    view()->addSubview(headview_);

    // The table takes the height under the 40-point strip: a view 480 high leaves it 440. The
    // flexible masks keep that split when the view is resized.
    const Rect bounds = view()->bounds();
    tableView_ = std::make_shared<TableView>(
        Rect(0, kHeaderHeight, bounds.width(), bounds.height() - kHeaderHeight), TableViewStyle::Plain);
    tableView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // No groups are loaded yet, so the callbacks report zero sections until takeGroups() reloads
    // the table.
    tableView_->setDataSource(sharedAs<ContactViewController>());
    tableView_->setDelegate(sharedAs<ContactViewController>());
    view()->addSubview(tableView_);

    // The bar item wraps the button in a custom view, so the button is looked up by its tag and
    // kept for setConfirmCount() to retitle. If the lookup fails, confirmButton_ stays null and
    // setConfirmCount() does nothing.
    auto confirm = ViewUtil::rightBarButtonItemWithTitle2(
        kConfirmTitle, this, &ContactViewController::finishSelectContact, Rect(-5, 2, kConfirmWidth, 30), 0);
    if (const auto& custom = confirm->customView())
        if (View* button = custom->viewWithTag(ViewUtil::kTitle2Tag))
            confirmButton_ = std::dynamic_pointer_cast<Button>(button->sharedView());
    navigationItem().setRightBarButtonItem(confirm);

    // A multiple-selection list's choice is noted until the user confirms here.
    observeNotification(MutableSelectViewController::kContactSelectFinish, [this](const Notification& note) {
        // A payload of another type makes any_cast return null; the note is then ignored and the
        // three texts stay as they were.
        const auto* chosen = std::any_cast<MutableSelectViewController::Selection>(&note.object);
        if (!chosen)
            return;
        recivclassid_ = chosen->group_id;
        recvid_ = joined(chosen->ids);
        recvallname_ = joined(chosen->titles);
    });
    // Comes last because a successful answer reloads tableView_, which has to exist by then.
    requestGroups();
}

void ContactViewController::requestGroups()
{
    const std::string type = queryTypeFor(MessageScreenParams::smstype());
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText("加载中...");
    query_.start([&](auto done) { return ContactClient::sharedClient().getContact(type, "0", "", done); },
        [this](ServiceResult<ContactGroup> result) {
            // The spinner goes before the result is looked at, so it is gone on the failure
            // branches as well as on success.
            ProgressHud::hideHUDForView(*view(), true);
            // A failed call shows a fixed text, while a reply that refuses the request shows its
            // own desc. Both return before takeGroups(), so the groups and ticks already on screen
            // stay.
            if (!result.ok()) {
                OverlayHudHelper::showMsg("通讯失败", *view());
                return;
            }
            if (!result.value().succeeded()) {
                AlertView::show("获取数据失败", result.value().desc, "确定");
                return;
            }
            takeGroups(std::move(result.value().groupList));
        });
}

void ContactViewController::takeGroups(std::vector<ContactGroupList> groups)
{
    // The open and ticked flags of the old groups go with the old list, as the new one replaces it
    // whole.
    tablist_ = std::move(groups);
    // A reload of the groups starts from no ticks.
    dataArray_.clear();
    // A group without members still adds an empty list, which keeps dataArray_[i] the members of
    // tablist_[i]. Groups of 3, 0 and 2 members give lists of 3, 0 and 2 items.
    for (const auto& group : tablist_) {
        std::vector<std::shared_ptr<ContactItem>> items;
        for (const auto& member : group.group_members)
            items.push_back(ContactItem::fromMember(member));
        dataArray_.push_back(std::move(items));
    }
    tableView_->reloadData();
}

void ContactViewController::pressTongbu()
{
    requestGroups();
}

bool ContactViewController::isAllSelected() const
{
    // False until viewDidLoad() has made the button.
    return selectallButton_ && selectallButton_->isSelected();
}

void ContactViewController::pressSelectAll()
{
    // The flag has to be set before setConfirmCount() runs, which reads it through isAllSelected()
    // to decide whether the title carries a number.
    const bool on = !selectallButton_->isSelected();
    selectallButton_->setSelected(on);
    selectallImageView_->setImage(Image::named(on ? "contact_selectall" : "contact_unselectall"));
    // Members that cannot be chosen are neither ticked nor counted. With 3 choosable of 4 in the
    // first group and 0 of 2 in the second, switching on counts 3, titles the button "确定(3)" and
    // leaves the second group's circle unticked. Switching off counts 3 again, but the title
    // returns to "确定".
    int count = 0;
    for (std::size_t g = 0; g < dataArray_.size() && g < tablist_.size(); ++g) {
        bool choosable = false;
        for (auto& item : dataArray_[g])
            if (item->isChoosable()) {
                item->isChecked = on;
                choosable = true;
                ++count;
            }
        // Each group's circle says what select-all did to its members: ticked
        // when they all are now, as its own button would leave it.
        tablist_[g].isHidden = on && choosable;
    }
    setConfirmCount(count);
    tableView_->reloadData();
}

void ContactViewController::pressClickbg(Control& sender)
{
    // The section travels in the button's tag; a tag outside the present groups is ignored.
    const int section = sender.tag();
    if (section < 0 || section >= static_cast<int>(tablist_.size()))
        return;
    // Opening or closing changes no ticks: members of a closed group stay ticked and still count
    // in its header.
    tablist_[section].isExpanded = !tablist_[section].isExpanded;
    tableView_->reloadData();
}

void ContactViewController::siginButtonClick(Control& sender)
{
    const int section = sender.tag();
    // The section is checked before it indexes either list.
    if (section < 0 || section >= static_cast<int>(tablist_.size()))
        return;
    tablist_[section].isHidden = !tablist_[section].isHidden;
    const bool on = !selectallButton_->isSelected();
    selectallButton_->setSelected(on);
    int count = 0;
    for (auto& item : dataArray_[section])
        if (item->isChoosable()) {
            item->isChecked = on;
            ++count;
        }
    setConfirmCount(count);
    tableView_->reloadData();
}

void ContactViewController::setConfirmCount(int count)
{
    if (!confirmButton_)
        return;
    // The number shows while select-all is on and at least one member was counted.
    const std::string title = isAllSelected() && count >= 1
        ? std::string(kConfirmTitle) + "(" + std::to_string(count) + ")"
        : std::string(kConfirmTitle);
    confirmButton_->setTitle(title);
    // A count widens the title past the 52-point button: the button (and the bar
    // item holding it) grows leftwards to the title's width, so nothing overflows.
    const double width = std::max(
        kConfirmWidth, std::ceil(TextMeasure::measure(title, confirmButton_->titleLabel()->font()).width + 12));
    // A title 60.4 points wide needs 72.4, rounded up to 73. A holder ending at x 310 then starts
    // at 237 and still ends at 310, while the button keeps its origin inside the holder. A short
    // title brings the width back to 52.
    const Rect button = confirmButton_->frame();
    confirmButton_->setFrame(Rect(button.x(), button.y(), width, button.height()));
    if (View* item = confirmButton_->superview()) {
        const Rect holder = item->frame();
        item->setFrame(Rect(holder.maxX() - width, holder.y(), width, holder.height()));
        if (View* bar = item->superview())
            bar->setNeedsLayout();
    }
}

void ContactViewController::finishSelectContact()
{
    // Only the ticks decide: whatever a multiple-selection list told before is replaced.
    ContactSelection selection = ContactSelection::collect(tablist_, dataArray_);
    // The fields are filled before the post, so an observer reading them from the picker finds the
    // same values as in the notification.
    selectArray_ = selection.items;
    recivclassid_ = selection.classIds;
    recvid_ = selection.memberIds;
    recvallname_ = selection.names;
    NotificationCenter::defaultCenter().post(kShowContactNotification, selection, nullptr, this);
    leave();
}

void ContactViewController::leave()
{
    NavigationController* nav = navigationController();
    // The bottom screen of a navigation stack has nothing under it to return to, so a picker
    // standing there, or outside a stack, is dismissed instead of popped.
    if (!nav || nav->viewControllers().size() < 2)
        dismissViewController(true);
    else
        nav->popViewController(true);
}

std::shared_ptr<ContactItem> ContactViewController::itemAt(const IndexPath& path) const
{
    // Null stands for a path outside the lists: cellForRowAtIndexPath() answers it with a blank
    // cell and didSelectRowAtIndexPath() ignores it.
    if (path.section < 0 || path.section >= static_cast<int>(dataArray_.size()))
        return nullptr;
    const auto& items = dataArray_[path.section];
    if (path.row < 0 || path.row >= static_cast<int>(items.size()))
        return nullptr;
    return items[path.row];
}

int ContactViewController::numberOfSectionsInTableView(TableView&)
{
    return static_cast<int>(tablist_.size());
}

int ContactViewController::numberOfRowsInSection(TableView&, int section)
{
    // The range test comes first because the isExpanded test indexes tablist_. Reporting zero rows
    // is what makes a closed group's members disappear. dataArray_ has no test of its own; it
    // relies on takeGroups() giving it one list per group.
    if (section < 0 || section >= static_cast<int>(tablist_.size()) || !tablist_[section].isExpanded)
        return 0;
    return static_cast<int>(dataArray_[section].size());
}

TableViewCell::Ptr ContactViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto item = itemAt(path);
    if (!item)
        return std::make_shared<TableViewCell>();
    // The identifier contains the contact's id, so a dequeued cell was made for that same id. An
    // avatar left in it therefore belongs to this contact, even when no picture is set below.
    const std::string identifier = ContactTableCell::reuseIdentifierFor(*item);
    auto cell
        = std::dynamic_pointer_cast<ContactTableCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = std::make_shared<ContactTableCell>(TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setItem(item);
    cell->freshViewLayout();
    // The avatar is found through the contact's tel. A missing or empty community id leaves the
    // picture the cell already has; the id "57" asks for the base address followed by
    // "/avatar/57/big".
    if (auto communityId = CommunityClient::sharedClient().getCommunityWithId(item->tel);
        communityId && !communityId->empty()) {
        RemoteImage::setImage(*cell->picImageView(),
            ServerConfig::entry(ServerConfig::kCommunityBaseURL) + "/avatar/" + *communityId + "/big",
            Image::named("avatar_0"), RemoteImageLoader::RetryFailed);
    }
    return cell;
}

double ContactViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return ContactTableCell::kHeight;
}

double ContactViewController::heightForHeaderInSection(TableView&, int)
{
    // Has to match the 40 points that viewForHeaderInSection() uses for the header, its labels and
    // its buttons.
    return 40;
}

View::Ptr ContactViewController::viewForHeaderInSection(TableView& table, int section)
{
    if (section < 0 || section >= static_cast<int>(tablist_.size()))
        return nullptr;
    const ContactGroupList& group = tablist_[section];
    const double width = table.frame().width();
    auto header = std::make_shared<View>(Rect(0, 0, width, 40));
    header->setBackgroundColor(Color::white());
    // The arrow and the name ride on the open/close area, so a touch on them opens the group.
    auto open = std::make_shared<Button>(Rect(0, 0, width - 100, 40));
    open->setTag(section);
    open->addTarget(this, &ContactViewController::pressClickbg, ControlEvent::TouchUpInside);
    // The open picture is wider than high and the closed one higher than wide, so the frame
    // changes with the state.
    auto arrow = std::make_shared<ImageView>(group.isExpanded ? Rect(15, 16, 10, 7) : Rect(15, 15, 7, 10));
    arrow->setImage(Image::named(group.isExpanded ? "contact_open" : "contact_close"));
    open->addSubview(arrow);
    open->addSubview(pickerLabel(Rect(33, 0, 217, 40), group.group_name, TextAlignment::Left));
    header->addSubview(open);
    // Ticked members are set against the group's full size, those that cannot be chosen included:
    // 2 ticked of 5 reads "2/5".
    int checked = 0;
    for (const auto& item : dataArray_[section])
        checked += item->isChecked ? 1 : 0;
    header->addSubview(pickerLabel(Rect(248, 0, 60, 40),
        std::to_string(checked) + "/" + std::to_string(dataArray_[section].size()), TextAlignment::Right));
    auto line = std::make_shared<View>(Rect(0, 39, width, 0.5));
    line->setBackgroundColor(kPickerLine);
    header->addSubview(line);
    // On a 320-point table this touch area runs from x 225 to 265 and crosses the tally label,
    // which starts at 248; added later, it lies on top. The 20-point circle ends at 245, clear of
    // the label.
    auto choose = std::make_shared<Button>(Rect(width - 100 + 5, 0, 40, 40));
    choose->setTag(section);
    choose->setAccessibilityIdentifier("chooseGroup" + std::to_string(section));
    if (group.isExpanded) {
        auto mark = std::make_shared<ImageView>(Rect(0, 10, 20, 20));
        // isHidden tells whether the group's circle is ticked; it hides nothing.
        mark->setImage(Image::named(group.isHidden ? "contact_selectall" : "contact_unselectall"));
        // Touches on the circle have to reach the button beneath it.
        mark->setUserInteractionEnabled(false);
        choose->addSubview(mark);
    }
    choose->addTarget(this, &ContactViewController::siginButtonClick, ControlEvent::TouchUpInside);
    header->addSubview(choose);
    return header;
}

void ContactViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, false);
    auto item = itemAt(path);
    if (!item)
        return;
    // A contact that cannot be chosen keeps its tick state; the alert shows order_des as the
    // explanation.
    if (!item->isChoosable()) {
        AlertView::show("提示", "用户（" + item->title + "）:" + item->order_des, "确定");
        return;
    }
    item->isChecked = !item->isChecked;
    // The whole table is reloaded because the tally in the section header changes along with the
    // row.
    tableView_->reloadData();
}

void ContactViewController::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    // The banner is answered from here until viewWillDisappear(). The weak binding lets it keep
    // the callback without owning the screen.
    chatBanner_.appeared(bindWeak(this, &ContactViewController::ShowNotifitionPage));
}

void ContactViewController::viewWillDisappear(bool animated)
{
    // Undone in the reverse order of viewDidAppear(): the banner first, then the base class.
    chatBanner_.disappearing();
    HuoDongBaseVC::viewWillDisappear(animated);
}

void ContactViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
