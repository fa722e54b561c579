/*
 * Loads contact groups and shows them as rows that unfold into their members. A refresh reaches
 * getDataList() through headerRereshing(); the reply fills arrayList_, and reloadData() has the
 * table ask the data source methods for counts and cells. Methods that index arrayList_ check the
 * index first. A member cell copies its member into its two buttons, so a tap needs no index:
 * onCall() and onSms() take the number from the button and pass it to ContactDialer. viewDidLoad()
 * has to come before a load, because getDataList() uses tableView_.
 */
#include "addressbook/ContactGroupViewController.h"

#include "addressbook/ContactDialer.h"
#include "clients/addressbook/ContactClient.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/FoldingTableViewCell.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace hs {

using platform::Color;
using platform::Rect;

namespace {

// A member row's button, carrying the member of the row it shows now.
class ContactMemberButton : public platform::Button {
public:
    ContactMemberButton() : platform::Button(platform::ButtonType::Custom) { }
    ContactGroupMember member;
};

const ContactGroupMember* contactMemberOf(platform::Control& button)
{
    // The cast gives null for a control that carries no member, and the tap handlers then do
    // nothing.
    auto* carrier = dynamic_cast<ContactMemberButton*>(&button);
    return carrier ? &carrier->member : nullptr;
}

std::shared_ptr<ContactMemberButton> contactMemberButton(
    const Rect& frame, const char* image, const char* highlighted, int tag)
{
    auto button = std::make_shared<ContactMemberButton>();
    button->setFrame(frame);
    button->setImage(platform::Image::named(image));
    button->setImage(platform::Image::named(highlighted), platform::ControlState::Highlighted);
    button->setTag(tag);
    return button;
}

} // namespace

ContactGroupViewController::ContactGroupViewController() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

ContactGroupViewController::~ContactGroupViewController() = default;

void ContactGroupViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    draw_->setUp(*this);

    tableView_ = std::make_shared<platform::ExpandableTableView>(view()->bounds());
    tableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    auto& table = *tableView_->tableView();
    // No separators until groups arrive, and never below the last one.
    table.setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    setExtraCellLineHidden(table);
    tableView_->setDataSource(sharedAs<ContactGroupViewController>());
    tableView_->setDelegate(sharedAs<ContactGroupViewController>());
    // Index 0 puts the table behind the subviews already there, including whatever the draw's
    // setUp() may have added above.
    view()->insertSubview(tableView_, 0);
    setupHeaderRefreshWithTableView(table);
    // The first load goes through the pull-down header like a later one, so loadEnded() can close
    // both in the same way.
    headerStartRereshing(table);
}

void ContactGroupViewController::setExtraCellLineHidden(platform::TableView& table)
{
    auto footer = std::make_shared<platform::View>(Rect(0, 0, 0, 0));
    footer->setBackgroundColor(Color::clear());
    table.setTableFooterView(footer);
}

void ContactGroupViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
}

void ContactGroupViewController::getDataList()
{
    // A load may start while an earlier one still has its HUD up. hud_ holds just one HUD, so the
    // old one is hidden before the pointer moves on; otherwise it would stay on the view with
    // nothing here to remove it.
    if (hud_)
        hud_->hide(false);
    hud_ = platform::ProgressHud::showHUDAddedTo(*view(), true);
    hud_->setLabelText(kLoadingText);
    hud_->setMode(platform::HudMode::Indeterminate);
    load_.start([](auto done) { ContactClient::sharedClient().getContact("3", "0", "0", done); },
        [this](ServiceResult<ContactGroup> result) {
            // On failure arrayList_ is left alone, so groups from an earlier load stay on screen.
            // The loading HUD is taken down before the message is put up.
            if (!result) {
                loadEnded();
                return OverlayHudHelper::showMsg(kFailureText, *view());
            }
            // Whatever "result" says, the groups that came are shown.
            arrayList_ = std::move(result.value().groupList);
            // The separators were off since viewDidLoad(); they come on with the first successful
            // reply and stay on.
            tableView_->tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::SingleLine);
            tableView_->reloadData();
            loadEnded();
        });
}

// Both outcomes of a load end here. Resetting hud_ keeps the next getDataList() from hiding a HUD
// that is already gone, and the header is told to close.
void ContactGroupViewController::loadEnded()
{
    if (hud_)
        hud_->hide(true);
    hud_.reset();
    headerStopRereshing(*tableView_->tableView());
}

int ContactGroupViewController::shownCount(const ContactGroupList& group)
{
    // The service's count is read as a 64-bit number and narrowed only when it fits an int. A
    // count of 3000000000 is above 2147483647, so it becomes 0, and the row then shows "0" and
    // does not open.
    const long long count = platform::jsonInt(group.group_members_count);
    if (count > std::numeric_limits<int>::max() || count < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(count);
}

int ContactGroupViewController::numberOfRowsInSection(platform::ExpandableTableView&, int)
{
    return static_cast<int>(arrayList_.size());
}

int ContactGroupViewController::numberOfSubRowsAtIndexPath(
    platform::ExpandableTableView&, const platform::IndexPath& path)
{
    // This is the number of members that came, not the count shown on the group row. A group with
    // count 5 and 3 members shows "5" and opens 3 rows. A negative row turns into a huge size_t
    // and fails the range check.
    const auto row = static_cast<size_t>(path.row);
    return row < arrayList_.size() ? static_cast<int>(arrayList_[row].group_members.size()) : 0;
}

platform::TableViewCell::Ptr ContactGroupViewController::cellForRowAtIndexPath(
    platform::ExpandableTableView& table, const platform::IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<FoldingTableViewCell>(
        table.dequeueReusableCellWithIdentifier(FoldingTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<FoldingTableViewCell>();
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color(247 / 255.0, 247 / 255.0, 247 / 255.0, 1));
    const auto row = static_cast<size_t>(path.row);
    // An index beyond the list gets a cell without new texts instead of a read past the end of
    // arrayList_.
    if (row >= arrayList_.size())
        return cell;
    const ContactGroupList& group = arrayList_[row];
    cell->leftTitleLabel()->setText(group.group_name);
    const int count = shownCount(group);
    cell->rightTitleLabel()->setText(std::to_string(count));
    // The count decides whether the row opens; the rows under it are the members that came.
    cell->setIsExpandable(count >= 1);
    return cell;
}

platform::TableViewCell::Ptr ContactGroupViewController::cellForSubRowAtIndexPath(
    platform::ExpandableTableView& table, const platform::SubRowPath& path)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kMemberIdentifier);
    // Views and targets are set up once, when no cell can be reused. What changes from row to row
    // is filled in further down, so a reused cell does not gain a second set of buttons.
    if (!cell) {
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, kMemberIdentifier);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->contentView()->setBackgroundColor(Color::white());
        auto avatar = std::make_shared<platform::ImageView>(Rect(15, 6, 30, 30));
        avatar->setImage(platform::Image::named("avatar_0"));
        cell->contentView()->addSubview(avatar);
        auto name = std::make_shared<platform::Label>(Rect(55, 12, 200, 30));
        name->setFont(platform::Font::named("HelveticaNeue", 15));
        name->setTextColor(Color::black());
        name->setBackgroundColor(Color::clear());
        name->setTag(kNameTag);
        cell->contentView()->addSubview(name);
        auto call = contactMemberButton(Rect(240, 10, 30, 30), "bluephone", "bluephone_c", kCallTag);
        call->addTarget(this, &ContactGroupViewController::onCall, platform::ControlEvent::TouchUpInside);
        cell->contentView()->addSubview(call);
        auto sms = contactMemberButton(Rect(275, 10, 30, 30), "bluemail", "bluemail_c", kSmsTag);
        sms->addTarget(this, &ContactGroupViewController::onSms, platform::ControlEvent::TouchUpInside);
        cell->contentView()->addSubview(sms);
    }
    const auto row = static_cast<size_t>(path.row);
    // Sub-rows count from 1, so subRow 1 is member 0 and subRow 3 is member 2. A subRow of 0 gives
    // -1, which as a size_t is larger than the list and is caught by the next check.
    const auto member = static_cast<size_t>(path.subRow - 1);
    if (row >= arrayList_.size() || member >= arrayList_[row].group_members.size())
        return cell;
    const ContactGroupMember& person = arrayList_[row].group_members[member];
    platform::View& content = *cell->contentView();
    // The tags set at creation are the way back to the views of a reused cell; the result is used
    // without a null check, so tag and type must match those given above.
    auto* name = dynamic_cast<platform::Label*>(content.viewWithTag(kNameTag));
    name->setText(person.name);
    name->sizeToFit();
    // The member is copied, not referenced, so a button keeps a valid number even after a new load
    // has replaced arrayList_. Both buttons must be refilled for each row, or a reused cell would
    // dial the person it showed before.
    for (int tag : {kCallTag, kSmsTag})
        dynamic_cast<ContactMemberButton*>(content.viewWithTag(tag))->member = person;
    return cell;
}

void ContactGroupViewController::onCall(platform::Control& button)
{
    // The result of the dialer is dropped because it has already shown an alert when the call
    // could not be opened.
    if (const ContactGroupMember* member = contactMemberOf(button))
        ContactDialer::call(member->tel);
}

void ContactGroupViewController::onSms(platform::Control& button)
{
    if (const ContactGroupMember* member = contactMemberOf(button))
        ContactDialer::sms(member->tel);
}

} // namespace hs
