/*
 * Shows the groups in a table and loads them in two chained requests: getDataList() signs in, and
 * signedIn() uses the token to fetch the groups. Both requests take their ticket from the one slot
 * load_, and their callbacks are wrapped by that ticket. Success, failure and a missing user key
 * all finish in loadEnded(), which takes down the loading overlay and the pull-down header.
 * arrayList_ is replaced only by a successful group reply, so a failed load leaves the earlier
 * groups on screen.
 */
#include "chat/VoiceMeetingViewController.h"

#include "widgets/DailyDrawHook.h"
#include "clients/chat/IMClient.h"
#include "chat/IMTableViewController.h"
#include "chat/MessageDisplayViewController.h"
#include "chat/VoiceMeetingTableViewCell.h"
#include "core/SNUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"

namespace hs {

using platform::Rect;

VoiceMeetingViewController::VoiceMeetingViewController()
    : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

VoiceMeetingViewController::~VoiceMeetingViewController() = default;

void VoiceMeetingViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    draw_->setUp(*this);

    const Rect screen = platform::Screen::mainScreen().bounds();
    tableView_ = std::make_shared<platform::TableView>(
        Rect(0, 0, screen.width(), screen.height() - 64), platform::TableViewStyle::Plain);
    setupHeaderRefreshWithTableView(*tableView_);
    // No separators until groups arrive, and never below the last one.
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(sharedAs<VoiceMeetingViewController>());
    tableView_->setDelegate(sharedAs<VoiceMeetingViewController>());
    setExtraCellLineHidden(*tableView_);
    view()->addSubview(tableView_);

    // Comes last because a missing user key ends the load within this very call, and loadEnded()
    // then already uses tableView_.
    getDataList();
}

void VoiceMeetingViewController::setExtraCellLineHidden(platform::TableView& table)
{
    IMTableViewController::setExtraCellLineHidden(table);
}

void VoiceMeetingViewController::viewWillAppear(bool animated)
{
    draw_->viewWillAppear();
    HuoDongBaseVC::viewWillAppear(animated);
}

void VoiceMeetingViewController::getDataList()
{
    // The overlay goes up before the key is checked, so the path without a key must also pass
    // through loadEnded() to remove it.
    auto hud = platform::ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(kLoadingText);
    const auto key = IMClient::userKey();
    if (!key) {
        // Nobody to sign in: nothing is sent and the list stays.
        load_.cancel();
        return loadEnded();
    }
    auto ticket = load_.begin();
    if (!ticket)
        return;
    IMClient::sharedClient().loginWithId(*key, ticket->wrap([this](const IMClientToken& token) {
        // A reply without a token is a refused sign-in: no groups to ask for.
        if (token.token.empty())
            return loadEnded();
        signedIn(token.token);
    }),
        ticket->wrap([this](const platform::NetError&) { loadEnded(); }));
}

void VoiceMeetingViewController::signedIn(const std::string& token)
{
    // The second step takes a ticket of its own from the slot the sign-in used, so isLoading()
    // covers both steps.
    auto ticket = load_.begin();
    if (!ticket)
        return;
    IMClient::sharedClient().getGroupList(token, ticket->wrap([this](const IMClientGroupList& groups) {
        // The separators come with the first successful reply and stay from then on; the failure
        // paths don't touch the style.
        tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::SingleLine);
        // The table reads its rows from arrayList_ through the data source methods below, so the
        // list has to be in place before the reload.
        arrayList_ = groups.list;
        tableView_->reloadData();
        loadEnded();
    }),
        ticket->wrap([this](const platform::NetError&) { loadEnded(); }));
}

void VoiceMeetingViewController::loadEnded()
{
    refreshTableView();
    // Each getDataList() adds an overlay of its own, so two loads in a row can leave two on the
    // view; hiding them all clears both at once.
    platform::ProgressHud::hideAllHUDsForView(*view(), true);
}

void VoiceMeetingViewController::refreshTableView()
{
    tableView_->reloadData();
    headerStopRereshing(*tableView_);
}

int VoiceMeetingViewController::numberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(arrayList_.size());
}

double VoiceMeetingViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return kRowHeight;
}

platform::TableViewCell::Ptr VoiceMeetingViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VoiceMeetingTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // Null when there is no cell to reuse, and also when the reused one is of another type.
    if (!cell)
        cell = std::make_shared<VoiceMeetingTableViewCell>(kCellIdentifier);
    const auto row = static_cast<size_t>(indexPath.row);
    // A row past the end of the list still gets a cell, only not filled from a group, since the
    // table must be handed something to draw.
    if (row < arrayList_.size()) {
        cell->setItem(arrayList_[row]);
        cell->freshLayout();
    }
    return cell;
}

void VoiceMeetingViewController::didSelectRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row);
    if (row >= arrayList_.size())
        return;
    // A reference into arrayList_, good only until the next reply replaces the list; what the chat
    // needs is taken from it right here.
    const IMClientGroupItem& group = arrayList_[row];
    auto chat = std::make_shared<MessageDisplayViewController>();
    chat->type = 0;
    chat->setIsShowSendName(true);
    chat->contact_id = std::to_string(group.classid);
    chat->setTitle(group.desc);
    // The chat is the root of a new navigation controller presented over this screen, not pushed
    // onto this screen's own stack.
    presentViewController(std::make_shared<platform::NavigationController>(chat), true);
    table.deselectRowAtIndexPath(indexPath, true);
}

} // namespace hs
