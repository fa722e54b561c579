/*
 * Keeps a copy of the user's recent chats in arrayList_ and answers the table's questions from it.
 * getDataList replaces that copy from the message store and reloads the table; viewWillAppear
 * calls it and then has it run on the reload notification until viewDidDisappear drops the token.
 * The table view is made in viewDidLoad, so that has to come before a load. Row callbacks check
 * their index against the copy, and both ways of deleting take the messages from the store first
 * and then call deleteRow, which changes the copy and the table together.
 */
#include "chat/IMTableViewController.h"

#include "widgets/DailyDrawHook.h"
#include "screenkit/Skin.h"
#include "clients/chat/ChatDetailDB.h"
#include "chat/FriendTableViewController.h"
#include "clients/chat/IMClient.h"
#include "chat/ChatScreens.h"
#include "chat/MessageDisplayViewController.h"
#include "chat/MessageTableViewCell.h"
#include "clients/community/CommunityClient.h"
#include "core/ServerConfig.h"
#include "core/TimeHelper.h"
#include "core/UserScoped.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WeakBind.h"
#include "widgets/GlintTextView.h"

namespace hs {

using platform::Log;
using platform::Rect;

namespace {

// The chat rows of the signed-in user are stored under this key, by the chat
// client as by the conversation screen; reading under any other key lists nothing.
std::string recentChatsOwner()
{
    return platform::UserDefaults::standard().stringForKey("login_name");
}

} // namespace

IMTableViewController::IMTableViewController() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

IMTableViewController::~IMTableViewController() = default;

void IMTableViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    draw_->setUp(*this);

    auto compose = std::make_shared<platform::Button>(Rect(0, 0, 25, 25), platform::ButtonType::Custom);
    compose->setImage(platform::Image::named(kComposeImage));
    compose->addTarget(this, &IMTableViewController::onWrite, platform::ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(compose));

    // The area below the bars: the screen less the status and navigation bars.
    const Rect screen = platform::Screen::mainScreen().bounds();
    tableView_ = std::make_shared<platform::TableView>(
        Rect(0, 0, view()->bounds().width(), screen.height() - 64), platform::TableViewStyle::Plain);
    tableView_->setDataSource(sharedAs<IMTableViewController>());
    tableView_->setDelegate(sharedAs<IMTableViewController>());
    setExtraCellLineHidden(*tableView_);
    view()->addSubview(tableView_);
}

void IMTableViewController::viewWillAppear(bool animated)
{
    draw_->viewWillAppear();
    HuoDongBaseVC::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        Skin::applyToBar(*navigation->navigationBar(), "HelveticaNeue-Bold");
    // A chat banner raised before the list came has nothing more to tell (the
    // list shows the message) and would lie over the bar: it goes. A notice's
    // banner, which opens something, stays.
    if (auto banner = platform::NotificationBanner::current(); banner && !banner->hasTapAction())
        banner->dismiss();
    // Read again on each appearance, because the conversation screen marks messages read and can
    // delete a whole chat while it covers this list.
    getDataList();
    // Shown from here on: arrivals refresh the list instead of raising a banner.
    // Taken when the screen comes rather than when its transition ends, so an
    // arrival during the transition is not missed.
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(IMClient::kChattingInTable, true);
    defaults.synchronize();
    reloadToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        IMClient::kReloadMsgList, platform::bindWeak(this, &IMTableViewController::getDataList));
}

void IMTableViewController::viewDidDisappear(bool animated)
{
    HuoDongBaseVC::viewDidDisappear(animated);
    // Changes made from here on are picked up by the read in viewWillAppear, so the hidden screen
    // needs no observer.
    reloadToken_ = {};
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(IMClient::kChattingInTable, false);
    defaults.synchronize();
}

// Relies on the fetch running its callback before it returns: the callback can then use a bare
// this, and the reload at the end finds the new list in place.
void IMTableViewController::getDataList()
{
    ChatDetailDB store;
    store.createDataBase();
    store.fetchRecentFriendChat(recentChatsOwner(), [this](std::vector<ChatDetailInfo>& list) {
        // Asked before the move below, since a moved-from list no longer tells whether it had
        // rows.
        showNoDataLabel(*tableView_, !list.empty());
        reloading_ = false;
        arrayList_ = std::move(list);
    });
    // Reloaded at once: the table never counts rows of a list already replaced.
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::SingleLine);
    tableView_->reloadData();
}

// The label pointer doubles as the "shown" state, so repeated calls with the same answer change
// nothing: a second empty read does not stack another label on the table.
void IMTableViewController::showNoDataLabel(platform::TableView& table, bool hide)
{
    if (hide) {
        if (noDataLabel_) {
            noDataLabel_->removeFromSuperview();
            noDataLabel_.reset();
        }
        return;
    }
    if (noDataLabel_)
        return;
    noDataLabel_ = std::make_shared<platform::Label>(Rect(0, 0, 0, 0));
    noDataLabel_->setFont(platform::Font::named("HelveticaNeue", 12));
    noDataLabel_->setTextColor(platform::Color::black());
    noDataLabel_->setBackgroundColor(platform::Color::clear());
    noDataLabel_->setText(kNoDataText);
    noDataLabel_->sizeToFit();
    // Centred after sizeToFit, so the centre is that of the final size. A table 320 wide and 504
    // high puts it at (160, 252).
    noDataLabel_->setCenter({table.frame().width() / 2, table.frame().height() / 2});
    table.addSubview(noDataLabel_);
}

void IMTableViewController::setExtraCellLineHidden(platform::TableView& table)
{
    auto footer = std::make_shared<platform::View>(Rect(0, 0, 0, 0));
    footer->setBackgroundColor(platform::Color::clear());
    table.setTableFooterView(footer);
}

// For pictures and voice the content holds an address rather than something to read, so a fixed
// word stands for it. Every other type shows its content as it is.
std::string IMTableViewController::previewText(const ChatDetailInfo& info)
{
    if (info.content_type == "picture")
        return kPictureText;
    if (info.content_type == "audio")
        return kVoiceText;
    return info.content;
}

int IMTableViewController::numberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(arrayList_.size());
}

double IMTableViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return kRowHeight;
}

platform::TableViewCell::Ptr IMTableViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<MessageTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // The long-press recognizer is added when a cell is made and not when it is reused; otherwise
    // a cell would gather one more recognizer each time it scrolls back in.
    if (!cell) {
        cell = std::make_shared<MessageTableViewCell>(kCellIdentifier);
        auto press = std::make_shared<platform::LongPressGestureRecognizer>();
        press->addTarget(this, &IMTableViewController::handleLongPressTileGesture);
        cell->addTouchInterceptor(press);
    }
    const auto row = static_cast<size_t>(indexPath.row);
    // A negative row turns into a huge value in the cast, so this one comparison refuses both ends
    // of the range. The cell is then returned as it stands, because the table needs one.
    if (row >= arrayList_.size())
        return cell;
    const ChatDetailInfo& info = arrayList_[row];
    cell->name()->setText(info.contact_name);

    auto& avatar = *cell->avatorImageView();
    const auto placeholder = platform::Image::named("avatar_0");
    const auto communityId = CommunityClient::sharedClient().getCommunityWithId(info.contact_id);
    // A missing id and an empty one are treated alike: an empty id would give the path
    // "/avatar//big", which names nobody. An id of "42" gives "/avatar/42/big".
    if (communityId && !communityId->empty()) {
        const std::string url
            = ServerConfig::entry(ServerConfig::kCommunityBaseURL) + "/avatar/" + *communityId + "/big";
        platform::RemoteImage::setImage(avatar, url, placeholder, platform::RemoteImageLoader::RetryFailed);
    } else {
        // A reused row must not keep, or later receive, another contact's picture.
        platform::RemoteImage::cancel(avatar);
        avatar.setImage(placeholder);
    }

    cell->setPreviewText(previewText(info));
    cell->time()->setText(TimeHelper::convertTimestampToString(platform::Json(info.timestamp)));
    cell->time()->sizeToFit();
    // Capped while still a long long, so a very large count cannot wrap when narrowed to int. 7
    // unread passes 7, and 2500 passes 1000.
    cell->setBadgeNumber(static_cast<int>(std::min<long long>(info.unread, 1000)));
    return cell;
}

void IMTableViewController::didSelectRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row);
    if (row >= arrayList_.size())
        return;
    const ChatDetailInfo& info = arrayList_[row];
    // The conversation becomes the root of a navigation stack of its own, which is why its back
    // button dismisses it instead of popping. info refers into arrayList_ and is used here before
    // anything can replace the list.
    presentViewController(std::make_shared<platform::NavigationController>(ChatScreens::conversationOf(info)), true);
    table.deselectRowAtIndexPath(indexPath, true);
}

void IMTableViewController::onWrite()
{
    auto friends = std::make_shared<FriendTableViewController>();
    // An empty group_id stands for "no group", the same value the conversation screen passes for a
    // one-to-one chat.
    friends->group_id = "";
    if (auto* navigation = navigationController())
        navigation->pushViewController(friends, true);
}

void IMTableViewController::commitEditingStyle(
    platform::TableView&, platform::TableViewCellEditingStyle style, const platform::IndexPath& indexPath)
{
    if (style != platform::TableViewCellEditingStyle::Delete)
        return;
    const auto row = static_cast<size_t>(indexPath.row);
    if (row >= arrayList_.size())
        return;
    // The store scopes this delete to the signed-in login name: other users'
    // histories on the same phone stay.
    ChatDetailDB().deleteWithid(arrayList_[row].contact_id);
    // Comes after the store's delete, which reads the contact id from the very element that
    // deleteRow erases.
    deleteRow(row);
}

void IMTableViewController::handleLongPressTileGesture(platform::GestureRecognizer& gesture)
{
    // A long press reports several states as it goes on; acting on Began alone raises one alert
    // for one press.
    if (gesture.state() != platform::GestureRecognizerState::Began)
        return;
    // The recognizer sits on a cell, but the point is taken in the table's coordinates, so the row
    // is the one now under the finger and not the one the cell was first made for.
    const auto indexPath = tableView_->indexPathForRowAtPoint(gesture.locationInView(tableView_.get()));
    if (!indexPath || static_cast<size_t>(indexPath->row) >= arrayList_.size())
        return;
    // The alert names the contact it asked about; the row may have moved by the answer.
    const std::string contactId = arrayList_[static_cast<size_t>(indexPath->row)].contact_id;
    // Held weakly, so an alert left standing does not keep the screen alive. The answer does
    // nothing once the screen is gone.
    std::weak_ptr<IMTableViewController> weak = sharedAs<IMTableViewController>();
    platform::AlertView::show(
        "", kDeletePrompt, "取消", {"确认"},
        [weak, contactId, owner = UserScope::owner()](platform::AlertView& alert, int buttonIndex) {
            auto self = weak.lock();
            // Answered after its user left: the next user's chats are not its to delete.
            if (!self || alert.buttonTitleAtIndex(buttonIndex) != "确认" || !owner.current())
                return;
            const auto& list = self->arrayList_;
            // Looks the contact up again in the list as it is now. If it was at row 2 when asked
            // and a newer chat has since pushed it to row 3, row 3 is deleted; if a reload dropped
            // it, the search ends at the list's size and nothing is.
            size_t row = 0;
            while (row < list.size() && list[row].contact_id != contactId)
                ++row;
            if (row == list.size())
                return;
            // A reference into the list: it ends with the erase in deleteRow, so the store call
            // and the log lines must come before that.
            const ChatDetailInfo& info = list[row];
            ChatDetailDB().deleteWithName(info.contact_id, recentChatsOwner());
            Log::line("info.contact_id" + info.contact_id);
            Log::line("info.contact_name" + info.contact_name);
            self->deleteRow(row);
        });
}

// Expects a row below the list's size. The element is erased before the table is told, because the
// table asks for its row count again during the deletion and must get the smaller number.
void IMTableViewController::deleteRow(size_t row)
{
    arrayList_.erase(arrayList_.begin() + static_cast<std::ptrdiff_t>(row));
    tableView_->deleteRowsAtIndexPaths(
        {platform::IndexPath{0, static_cast<int>(row)}}, platform::TableViewRowAnimation::Left);
}

} // namespace hs
