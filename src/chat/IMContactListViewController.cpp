/*
 * Lists stored chat contacts in one table whose content is switched by two buttons below it. Both
 * lists are read from the contact store once, when the view loads; a tab press only changes
 * change_type and reloads. Row count, cell text and selection all go through shownList, so they
 * follow the same tab. Choosing a row saves the group id in the user defaults and does not itself
 * open a chat. The notification that presents the chat screen is observed only between appearing
 * and disappearing.
 */
#include "chat/IMContactListViewController.h"

#include "clients/chat/ChatDB.h"
#include "chat/ChatViewController.h"
#include "core/ViewUtil.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WeakBind.h"

#include <cstdlib>

namespace hs {

using platform::Rect;

namespace {

// An exact comparison: every height other than 568 gets the shorter layout. Table and bar both ask
// here, so their frames fit each other.
bool contactListTallScreen()
{
    return platform::Screen::mainScreen().height() == 568;
}

} // namespace

void IMContactListViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The list and the bar are placed from the top of the space below the navigation bar.
    setEdgesForExtendedLayout(platform::RectEdge::None);
    // Must agree with the images addtoolBar starts with, where the left button is the selected
    // one.
    change_type = 1;
    auto& defaults = platform::UserDefaults::standard();
    if (auto* navigation = navigationController()) {
        // Without a stored skin name the navigation bar keeps its present background.
        const std::string skin = defaults.stringForKey("skin_title");
        if (!skin.empty())
            navigation->navigationBar()->setBackgroundImage(platform::Image::named(skin));
    }
    navigationItem().setLeftBarButtonItem(
        ViewUtil::backPageItem(this, &IMContactListViewController::backPage));

    // The table has to exist before the reload at the end of this method. Until then its data
    // source answers with two empty lists.
    addTableview();
    addtoolBar();

    ChatDB store;
    // Both queries use the same login name and differ only in the contact type. Contacts stored
    // later do not show up here, as the tabs do not query again.
    const std::string login = defaults.stringForKey("login_name");
    grouptablist = store.findWithContactType(login, "group");
    usertablist = store.findWithContactType(login, "friend");
    PLTableView->reloadData();
}

void IMContactListViewController::addTableview()
{
    const bool tall = contactListTallScreen();
    // The table ends one point above the bar: 461 against 462 on the tall screen, 375 against 376
    // otherwise.
    PLTableView = std::make_shared<platform::TableView>(
        tall ? Rect(0, 0, 320, 461) : Rect(0, 0, 320, 375), platform::TableViewStyle::Plain);
    PLTableView->setDataSource(sharedAs<platform::TableViewDataSource>());
    PLTableView->setDelegate(sharedAs<platform::TableViewDelegate>());
    PLTableView->setBounces(true);
    PLTableView->setScrollEnabled(true);
    PLTableView->setShowsVerticalScrollIndicator(false);
    PLTableView->setShowsHorizontalScrollIndicator(false);
    PLTableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // On the shorter layout a clear footer of 70 points lets the last rows scroll further up,
    // clear of the lower edge.
    if (!tall) {
        auto footer = std::make_shared<platform::View>(Rect(0, 0, 320, 70));
        footer->setBackgroundColor(platform::Color::clear());
        PLTableView->setTableFooterView(footer);
    }
    auto background = std::make_shared<platform::View>(PLTableView->bounds());
    // The components are 244, 243 and 238 divided by 255, an opaque warm off-white.
    background->setBackgroundColor(
        platform::Color(0.9568627450980393, 0.9529411764705882, 0.9333333333333333, 1));
    PLTableView->setBackgroundView(background);
    view()->addSubview(PLTableView);
}

void IMContactListViewController::addtoolBar()
{
    toolbarView = std::make_shared<platform::View>(
        contactListTallScreen() ? Rect(0, 462, 320, 44) : Rect(0, 376, 320, 44));
    toolbarView->setBackgroundColor(platform::Color::black());
    // Builds one tab and adds it to the bar, so toolbarView must be set before the first call. The
    // same image serves the normal and the pressed state, which keeps a press from changing the
    // look.
    const auto tab = [this](const Rect& frame, const char* image, const char* title,
                         void (IMContactListViewController::*action)()) {
        auto button = std::make_shared<platform::Button>(frame);
        // Behind the button's own views, so the label over it stays in front.
        button->setBackgroundImage(platform::Image::named(image));
        button->setBackgroundImage(platform::Image::named(image), platform::ControlState::Highlighted);
        button->addTarget(this, action, platform::ControlEvent::TouchUpInside);
        auto label = std::make_shared<platform::Label>(Rect(0, 0, frame.width(), frame.height()));
        label->setText(title);
        label->setFont(platform::Font::boldSystemFont(16));
        label->setTextColor(platform::Color::black());
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setBackgroundColor(platform::Color::clear());
        // The label covers the whole button; without this it could take the touches meant for the
        // button.
        label->setUserInteractionEnabled(false);
        button->addSubview(label);
        toolbarView->addSubview(button);
        return button;
    };
    // The two tabs meet without a gap: the left one starts at 10 and is 150 wide, so the right one
    // starts at 160.
    clearButton = tab(Rect(10, 3.5, 150, 34), "bottombar_left_selected.png", "班级联系人",
        &IMContactListViewController::presseClassBtn);
    sureButton = tab(Rect(160, 3.5, 150, 34), "bottombar_right_normal.png", "好友",
        &IMContactListViewController::pressedFriBtn);
    view()->addSubview(toolbarView);
}

// Sets both buttons in both states together, so a pressed tab never shows the image of the earlier
// selection.
void IMContactListViewController::setTabImages(const char* left, const char* right)
{
    for (unsigned state : {platform::ControlState::Normal, platform::ControlState::Highlighted}) {
        clearButton->setBackgroundImage(platform::Image::named(left), state);
        sureButton->setBackgroundImage(platform::Image::named(right), state);
    }
}

void IMContactListViewController::presseClassBtn()
{
    // Set before the reload, since shownList picks the list by this value while the table asks for
    // its rows.
    change_type = 1;
    setTabImages("bottombar_left_selected.png", "bottombar_right_normal.png");
    PLTableView->reloadData();
}

void IMContactListViewController::pressedFriBtn()
{
    // Any value other than 2 would show the class groups, so the friends tab depends on exactly
    // this number.
    change_type = 2;
    setTabImages("bottombar_left_normal.png", "bottombar_right_selected.png");
    PLTableView->reloadData();
}

void IMContactListViewController::backPage()
{
    // Dismisses rather than pops, as this screen is presented inside its own navigation
    // controller.
    dismissViewController(true);
}

void IMContactListViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // The older chat screen's back clears "IMChangeUser": the user left the chat for good.
    const platform::Json changeUser = platform::UserDefaults::standard().objectForKey("IMChangeUser");
    // On the next turn: the dismissal that uncovered this screen is still finishing.
    if (changeUser.is_string() && changeUser.get<std::string>().empty())
        afterDelay(0, [this] { dismissViewController(false); });
    // The old registration is released before the new one is made, so two observers never exist
    // side by side and one notification presents one chat.
    showToken_ = {};
    showToken_
        = platform::NotificationCenter::defaultCenter().addObserver(ChatViewController::kShowNotification,
            platform::bindWeak(this, &IMContactListViewController::ShowNotifitionPage));
}

void IMContactListViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // A covered screen must not react, or it would try to present a chat from behind another
    // screen.
    showToken_ = {};
}

void IMContactListViewController::ShowNotifitionPage()
{
    auto chat = std::make_shared<ChatViewController>();
    presentViewController(std::make_shared<platform::NavigationController>(chat), true);
}

int IMContactListViewController::numberOfRowsInSection(platform::TableView&, int)
{
    return int(shownList().size());
}

platform::TableViewCell::Ptr IMContactListViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>(
            platform::TableViewCellStyle::Default, kCellIdentifier);
    const auto& list = shownList();
    // The sign is tested first, because a negative row cast to size_t would become a huge number.
    if (indexPath.row < 0 || size_t(indexPath.row) >= list.size())
        return cell;
    const ChatGroup& record = list[size_t(indexPath.row)];
    // A reused cell gets a fresh background view that takes the place of its former one.
    auto background = std::make_shared<platform::ImageView>(cell->bounds());
    background->setImage(platform::Image::named("listtopditu.png"));
    cell->setBackgroundView(background);
    cell->textLabel().setBackgroundColor(platform::Color::clear());
    // The count is joined as text: a group "Maths" with the count "12" reads "Maths  [12]".
    cell->textLabel().setText(record.group_name + "  [" + record.groupCount + "]");
    if (change_type == 2)
        platform::Log::line("user_info.name:" + record.group_name);
    return cell;
}

void IMContactListViewController::didSelectRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& indexPath)
{
    // The row is looked up in the list of the current tab; each tab press reloads the table, so
    // the index fits that list.
    const auto& list = shownList();
    if (indexPath.row < 0 || size_t(indexPath.row) >= list.size())
        return;
    platform::UserDefaults::standard().setString("im_groupid", list[size_t(indexPath.row)].group_id);
}

} // namespace hs
