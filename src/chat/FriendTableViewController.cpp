/*
 * Shows a pupil's chat groups as collapsible sections and opens a one-to-one chat from a member
 * row. A read runs in two steps, sign-in and then the group list, and its outcomes meet in
 * readEnded, which redraws the table and takes down the overlay. Two tables share this one data
 * source: listFor decides by the table's address whether the full list or the search result
 * answers. Group records are held by shared pointer, so a header that toggles its group changes
 * the very record the row count looks at. A search works on copies, which leaves the full list as
 * it was.
 */
#include "chat/FriendTableViewController.h"

#include "screenkit/Skin.h"
#include "clients/chat/IMClient.h"
#include "chat/IMTableViewController.h"
#include "chat/MessageDisplayViewController.h"
#include "clients/community/CommunityClient.h"
#include "core/SNUser.h"
#include "core/ServerConfig.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"

namespace hs {

using namespace platform;

namespace {

// The comparison is byte by byte and case-sensitive: "ann" is not found in "Joanna B" only if the
// letters differ in case, so "ann" matches "Joanna" but not "Ann".
bool friendContains(const std::string& text, const std::string& part)
{
    // An empty search text matches nothing, as an empty needle is never found.
    return !part.empty() && text.find(part) != std::string::npos;
}

} // namespace

FriendTableViewController::FriendTableViewController() = default;
FriendTableViewController::~FriendTableViewController() = default;

void FriendTableViewController::viewDidLoad()
{
    DragReloadTableViewController::viewDidLoad();
    // The title is chosen once, here, so a group_id set after the view has loaded no longer
    // changes it.
    setTitle(group_id.empty() ? kFriendTitle : kGroupTitle);

    if (NavigationController* nav = navigationController())
        Skin::applyToBar(*nav->navigationBar(), "HelveticaNeue-Bold", 23);
    // The base screen's left button ("title_btn_back") pops this screen.
    auto search = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    search->setImage(Image::named("title_btn_search"));
    search->addTarget(this, &FriendTableViewController::onSearch, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(search));

    auto& table = *tableView();
    setExtraCellLineHidden(table);

    // Hidden and flat until a search begins.
    searchBar_ = std::make_shared<SearchBar>(Rect(0, 0, view()->bounds().width(), 0));
    searchBar_->setDelegate(sharedAs<FriendTableViewController>());
    searchBar_->setPlaceholder("联系人");
    searchBar_->setBarTintColor(Color::lightGray());
    searchBar_->setHidden(true);
    table.setTableHeaderView(searchBar_);
    // The display takes the bar's delegate and passes its calls on to this screen.
    searchDC_ = SearchDisplayController::make(searchBar_, *this);
    searchDC_->setDelegate(sharedAs<FriendTableViewController>());
    searchDC_->setSearchResultsDataSource(sharedAs<FriendTableViewController>());
    searchDC_->setSearchResultsDelegate(sharedAs<FriendTableViewController>());
}

void FriendTableViewController::viewWillAppear(bool animated)
{
    DragReloadTableViewController::viewWillAppear(animated);
    auto& table = *tableView();
    // Past the search bar, which is flat while no search runs: an offset beyond
    // it would hide the first groups of a short list.
    table.setContentOffset(Point{0, searchBar_->frame().height()}, false);
    // A row left selected when the screen was covered is cleared without animation, before the new
    // read replaces the records.
    if (auto selected = table.indexPathForSelectedRow())
        table.deselectRowAtIndexPath(*selected, false);
    getDataList();
}

void FriendTableViewController::setExtraCellLineHidden(TableView& table)
{
    IMTableViewController::setExtraCellLineHidden(table);
}

// --- reading the groups

void FriendTableViewController::getDataList()
{
    // One overlay serves overlapping reads: a pull-down during a running read finds hud_ set and
    // adds no second one. hideOverlay resets the pointer, which lets the next read create its own.
    if (!hud_) {
        hud_ = ProgressHud::showHUDAddedTo(*view(), true);
        hud_->setLabelText(kLoadingText);
    }
    auto key = IMClient::userKey();
    if (!key) {
        // Nobody to sign in: nothing is sent and the list stays.
        read_.cancel();
        return readEnded();
    }
    auto ticket = read_.begin();
    // Both callbacks go through the ticket, which ties them to this read in the slot. An empty
    // token is handled like a failure, so the group list is requested only with a usable token.
    IMClient::sharedClient().loginWithId(*key, ticket->wrap([this](const IMClientToken& reply) {
        if (reply.token.empty())
            return readEnded();
        token_ = reply.token;
        readGroups();
    }),
        ticket->wrap([this](const NetError&) { readEnded(); }));
}

void FriendTableViewController::readGroups()
{
    // The second step takes its own ticket from the same slot. token_ must be filled before this
    // call, as the request sends it.
    auto ticket = read_.begin();
    IMClient::sharedClient().getGroupList(token_, ticket->wrap([this](const IMClientGroupList& groups) {
        tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
        // New records: every group starts closed.
        arrayList_.clear();
        // The list gets its own copies of the reply's records, because headers change the open
        // flag on them later.
        for (const auto& group : groups.list)
            arrayList_.push_back(std::make_shared<IMClientGroupItem>(group.copy()));
        tableView()->reloadData();
        readEnded();
    }),
        ticket->wrap([this](const NetError&) { readEnded(); }));
}

// Common end of a read, reached without a user key, with an empty token, on either failure and
// after a filled list. A new way out of the read has to come through here too, or the overlay and
// the pull-down indicator would stay.
void FriendTableViewController::readEnded()
{
    refreshTableView();
    hideOverlay();
    stopLoading();
}

void FriendTableViewController::hideOverlay()
{
    if (!hud_)
        return;
    // The flag is set before hiding so that the overlay leaves the view once it has hidden. Our
    // pointer can be dropped at once, since the parent view holds the overlay until then.
    hud_->setRemoveFromSuperViewOnHide(true);
    hud_->hide(true);
    hud_.reset();
}

void FriendTableViewController::refresh()
{
    getDataList();
}

// Reloads the main table only; the result table is reloaded through the search display.
void FriendTableViewController::refreshTableView()
{
    tableView()->reloadData();
}

// The tapped group already carries its new open flag, so a reload is enough: a group of 12 members
// goes from 0 rows to 12, or back.
void FriendTableViewController::clickHeadView()
{
    refreshTableView();
}

// --- search

void FriendTableViewController::filterContentForSearchText(const std::string& searchText, const std::string&)
{
    // Two passes, and the second runs only if the first finds nothing. With groups "3A" (Ann, Bob)
    // and "3B" (Ann, Carl), the text "3A" gives group 3A with both members, while "Ann" gives both
    // groups with Ann alone. A hit on any description therefore hides matches on member names.
    filteredListContent_.clear();
    for (const auto& group : arrayList_)
        if (friendContains(group->desc, searchText))
            filteredListContent_.push_back(std::make_shared<IMClientGroupItem>(group->copy()));
    if (!filteredListContent_.empty())
        return;
    for (const auto& group : arrayList_) {
        Group found;
        for (const auto& member : group->memberList) {
            if (!friendContains(member.name, searchText))
                continue;
            // The group copy is made at its first matching member, so a group without a match adds
            // no empty section. Its member list is emptied because the copy brings everyone along.
            // The result holds the same pointer, so members added below still reach it.
            if (!found) {
                found = std::make_shared<IMClientGroupItem>(group->copy());
                found->memberList.clear();
                filteredListContent_.push_back(found);
            }
            found->memberList.push_back(member);
        }
    }
}

void FriendTableViewController::onSearch()
{
    // Only switches the search on; the bar is unfolded in the will-begin callback.
    searchDC_->setActive(true, true);
}

// Switches the bar between 40 points and a flat, hidden state. The width is read anew each time,
// so it follows the view's current bounds.
void FriendTableViewController::setSearchBarShown(bool shown)
{
    searchBar_->setFrame(Rect(0, 0, view()->bounds().width(), shown ? kSearchBarHeight : 0));
    searchBar_->setHidden(!shown);
    // The table places its rows below the header's new height.
    tableView()->setTableHeaderView(searchBar_);
}

void FriendTableViewController::searchDisplayControllerWillBeginSearch(SearchDisplayController&)
{
    auto& table = *tableView();
    // A list still coasting from a swipe would otherwise move on after the offset is set below.
    table.stopScrolling();
    setSearchBarShown(true);
    // The bar sits above the first group: bring it into view.
    table.setContentOffset(Point{0, 0}, false);
}

void FriendTableViewController::searchDisplayControllerDidBeginSearch(SearchDisplayController& display)
{
    display.setSearchResultsDelegate(sharedAs<FriendTableViewController>());
    auto& table = *tableView();
    if (auto selected = table.indexPathForSelectedRow())
        table.deselectRowAtIndexPath(*selected, false);
    // Gives the bar the keyboard focus, so typing can start without another tap.
    searchBar_->becomeFirstResponder();
}

void FriendTableViewController::searchDisplayControllerDidEndSearch(SearchDisplayController&)
{
    // The header must be flat again before scrolling to the top, so that offset 0 shows the first
    // group and not an empty strip.
    setSearchBarShown(false);
    tableView()->setContentOffset(Point{0, 0}, true);
}

bool FriendTableViewController::shouldReloadTableForSearchString(
    SearchDisplayController&, const std::string& searchString)
{
    // The result must be complete before true is returned, since true asks the display to reload
    // its table from it. The scope is passed empty because the filter ignores it.
    filterContentForSearchText(searchString, std::string());
    return true;
}

// --- tables

const std::vector<FriendTableViewController::Group>& FriendTableViewController::listFor(
    const TableView& table) const
{
    // Any table other than the main one is taken for the result table. The reference points into
    // this object, and its contents change with the next read or filter run.
    return &table == tableView().get() ? arrayList_ : filteredListContent_;
}

int FriendTableViewController::numberOfSectionsInTableView(TableView& table)
{
    // Closed groups count as well: their section has no rows, but its header must stay to be
    // tapped open.
    return static_cast<int>(listFor(table).size());
}

int FriendTableViewController::numberOfRowsInSection(TableView& table, int section)
{
    const auto& list = listFor(table);
    if (section < 0 || section >= static_cast<int>(list.size()))
        return 0;
    const auto& group = *list[static_cast<size_t>(section)];
    // Result groups are always open.
    if (&table == tableView().get() && !group.isOpened())
        return 0;
    return static_cast<int>(group.memberList.size());
}

TableViewCell::Ptr FriendTableViewController::cellForRowAtIndexPath(
    TableView& table, const IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
    const auto& list = listFor(table);
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(list.size()))
        return cell;
    const auto& members = list[static_cast<size_t>(indexPath.section)]->memberList;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(members.size()))
        return cell;
    const IMClientMember& member = members[static_cast<size_t>(indexPath.row)];
    cell->textLabel().setText(member.name);
    auto placeholder = Image::named("avatar_0");
    // A missing and an empty community id both end in the placeholder. That branch still sets the
    // image, because a reused cell may hold the previous member's avatar.
    if (auto communityId = CommunityClient::sharedClient().getCommunityWithId(member.userid);
        communityId && !communityId->empty())
        RemoteImage::setImage(cell->imageView(),
            ServerConfig::entry(ServerConfig::kCommunityBaseURL) + "/avatar/" + *communityId + "/big",
            placeholder, RemoteImageLoader::RetryFailed);
    else
        cell->imageView().setImage(placeholder);
    return cell;
}

double FriendTableViewController::heightForHeaderInSection(TableView& table, int)
{
    // Result sections get no header, so the height is 0 here and viewForHeaderInSection returns
    // null for that table. The two answers have to agree.
    return &table == tableView().get() ? kGroupHeaderHeight : 0;
}

View::Ptr FriendTableViewController::viewForHeaderInSection(TableView& table, int section)
{
    const auto& list = listFor(table);
    if (&table != tableView().get() || section < 0 || section >= static_cast<int>(list.size()))
        return nullptr;
    auto header = HeadView::headViewWithTableView(table);
    header->setDelegate(sharedAs<FriendTableViewController>());
    // The header receives the list's own record, not a copy; otherwise its toggle would not reach
    // numberOfRowsInSection.
    header->setFriendGroup(list[static_cast<size_t>(section)]);
    return header;
}

void FriendTableViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    const auto& list = listFor(table);
    // The member is copied out before anything touches the tables, and stays empty for an index
    // outside the list. In that case the row is still deselected but no chat opens.
    std::optional<IMClientMember> member;
    if (indexPath.section >= 0 && indexPath.section < static_cast<int>(list.size())) {
        const auto& members = list[static_cast<size_t>(indexPath.section)]->memberList;
        if (indexPath.row >= 0 && indexPath.row < static_cast<int>(members.size()))
            member = members[static_cast<size_t>(indexPath.row)];
    }
    table.deselectRowAtIndexPath(indexPath, true);
    if (!member)
        return;
    auto chat = std::make_shared<MessageDisplayViewController>();
    chat->type = 1;
    chat->setTitle(member->name);
    chat->contact_id = member->userid;
    // Without a community id the chat gets an empty numberid.
    chat->numberid = CommunityClient::sharedClient().getCommunityWithId(member->userid).value_or("");
    // Ending the search drops the result the row came from; the member is a copy.
    searchDC_->setActive(false, true);
    presentViewController(std::make_shared<NavigationController>(chat), true);
}

// Null groups are skipped, and a member of two groups appears twice.
std::vector<IMClientMember> FriendTableViewController::getId(const std::vector<Group>& groups, int type)
{
    std::vector<IMClientMember> members;
    for (const Group& group : groups) {
        if (!group)
            continue;
        for (const IMClientMember& member : group->memberList) {
            // Searching backwards from position 0 looks at the first character only. An empty id
            // does not count as starting with "2". With the ids "201" and "305", type 0 returns
            // "201" and type 1 returns "305".
            const bool startsWithTwo = member.userid.rfind('2', 0) == 0;
            if (startsWithTwo == (type == 0))
                members.push_back(member);
        }
    }
    return members;
}

// The last id keeps its comma as well: "201" and "305" give "201,305,", and no members give an
// empty text.
std::string FriendTableViewController::makeIds(const std::vector<IMClientMember>& members)
{
    std::string ids;
    for (const IMClientMember& member : members)
        ids += member.userid + ",";
    return ids;
}

} // namespace hs
