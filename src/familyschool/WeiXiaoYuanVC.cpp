#include "familyschool/WeiXiaoYuanVC.h"

#include "widgets/DailyDrawHook.h"
#include "screenkit/RootTabBar.h"
#include "screenkit/ScreenRegistry.h"
#include "screenkit/MainTabEntries.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "clients/classspace/UnreadCountSync.h"
#include "clients/familyschool/MessageScreenParams.h"
#include "familyschool/MessageScreens.h"
#include "widgets/HomeViewCell.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace hs {

using namespace platform;

namespace {

struct HubEntryRow {
    WeiXiaoYuanVC::Entry entry;
    const char* name;
    const char* icon;
    const char* smsType;
    const char* index;
    int group;
    // Which hub user types get the entry: "1", "2", and every other type.
    bool teacher, parent, others;
};

// The entries in the order the hub builds them, with the section group each
// belongs to: a section shows the entries of its group that are present.
const HubEntryRow kHubEntryRows[] = {
    {WeiXiaoYuanVC::Entry::Notice, "通知公告", "ic_notice", "3", "0", 0, true, true, false},
    {WeiXiaoYuanVC::Entry::Homework, "家庭作业", "ic_homework", "6", "1", 0, true, true, true},
    {WeiXiaoYuanVC::Entry::Score, "考试成绩", "ic_exam_score", "5", "2", 0, true, true, false},
    {WeiXiaoYuanVC::Entry::Comment, "学生评语", "ic_student_comment", "4", "3", 0, true, true, false},
    {WeiXiaoYuanVC::Entry::Praise, "点赞", "ic_qln_praise", "2", "10", 1, true, true, true},
    {WeiXiaoYuanVC::Entry::ParentReply, "家长回音", "ic_parent_reply", "2", "8", 1, true, false, false},
    {WeiXiaoYuanVC::Entry::ContactTeacher, "联系教师", "ic_favbox", "2", "8", 1, false, true, false},
    {WeiXiaoYuanVC::Entry::Office, "办公短信", "ic_my_email", "2", "9", 2, true, false, false},
    {WeiXiaoYuanVC::Entry::Chat, "语音聊天", "icon_chat", "2", "6", 3, true, true, true},
    {WeiXiaoYuanVC::Entry::VoiceHomework, "语音作业", "ic_homework_voice", "2", "6", 3, true, true, true},
    {WeiXiaoYuanVC::Entry::VoiceMeeting, "语音家长会", "ic_meeting_voice", "2", "7", 3, true, true, false},
    {WeiXiaoYuanVC::Entry::Timetable, "课程表", "ic_school_time_table", "2", "5", 4, true, true, true},
    {WeiXiaoYuanVC::Entry::Favourites, "收藏夹", "ic_favbox", "2", "4", 4, true, true, false},
};

bool hubEntryBuiltFor(const HubEntryRow& row, const std::string& usertype)
{
    if (usertype == "1")
        return row.teacher;
    if (usertype == "2")
        return row.parent;
    return row.others;
}

} // namespace

WeiXiaoYuanVC::WeiXiaoYuanVC() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(tabTitle());
}

WeiXiaoYuanVC::~WeiXiaoYuanVC() = default;

void WeiXiaoYuanVC::setTabbarIndex(long long index)
{
    tabbarIndex_ = index;
}

std::string WeiXiaoYuanVC::tabTitle() const
{
    return MainTabEntries::title(tabbarIndex_);
}

std::string WeiXiaoYuanVC::tabImageName() const
{
    return MainTabEntries::imageName(tabbarIndex_);
}

std::vector<std::string> WeiXiaoYuanVC::menuList()
{
    std::vector<std::string> titles;
    for (long long i = 0; i < MainTabEntries::kCount; ++i)
        titles.push_back(MainTabEntries::title(i));
    return titles;
}

std::vector<std::string> WeiXiaoYuanVC::menuImage()
{
    std::vector<std::string> images;
    for (long long i = 0; i < MainTabEntries::kCount; ++i)
        images.push_back(MainTabEntries::imageName(i));
    return images;
}

void WeiXiaoYuanVC::springBoardDidSelectRowAtAttribute(const Json& item)
{
    actions_.select(item);
}

void WeiXiaoYuanVC::tabbarDidClicked(int tag)
{
    if (tag == 5) {
        actions_.showExitSheet();
        return;
    }
    if (tag == 0) {
        actions_.showActivitiesInDrawer();
        return;
    }
    actions_.closeDrawer();
    const auto titles = menuList();
    const size_t menu = tag == 1 ? 0 : static_cast<size_t>(tag);
    if (tag > 0 && menu < titles.size())
        setTitle(titles[menu]);
    reloadByType();
    if (listTableView_)
        listTableView_->reloadData();
}

std::vector<WeiXiaoYuanVC::Item> WeiXiaoYuanVC::entriesFor(const std::string& usertype)
{
    // The entry box of the message entries: a parent's inbox, a teacher's outbox.
    const std::string box = usertype == "2" || usertype == "3" ? MessageScreenParams::kReceiveBox
                                                               : MessageScreenParams::kSendBox;
    std::vector<Item> items;
    for (const HubEntryRow& row : kHubEntryRows) {
        if (!hubEntryBuiltFor(row, usertype))
            continue;
        const bool messageEntry = row.group == 0;
        Json dict = {{"name", row.name}, {"icon", row.icon},
            {"commandType", messageEntry ? box : std::string(MessageScreenParams::kFavBox)},
            {"smsType", row.smsType}, {"category", "0"}, {"index", row.index}, {"badg", 0}};
        items.push_back(Item{row.entry, MenuEntry::fromDict(dict), row.group});
    }
    return items;
}

void WeiXiaoYuanVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    const Rect screen = Screen::mainScreen().bounds();
    listTableView_ = std::make_shared<TableView>(
        Rect(0, 0, screen.width(), screen.height() - 64 - 49), TableViewStyle::Plain);
    listTableView_->setDataSource(self_.as<TableViewDataSource>(this));
    listTableView_->setDelegate(self_.as<TableViewDelegate>(this));
    isbindingWXYVC();
    view()->setBackgroundColor(Color::pattern("app_page_bg"));
    listTableView_->setBackgroundColor(Color::pattern("app_page_bg"));
    // A tab root: nothing to go back to, and the tab bar stays.
    navigationItem().setLeftBarButtonItem(nullptr);
    setHidesBottomBarWhenPushed(false);
    // No separators below the last row.
    listTableView_->setTableFooterView(std::make_shared<View>(Rect()));
    creatRightButton();
    observe(UnreadCountSync::kUnreadCountsDidSync, &WeiXiaoYuanVC::countsSynchronised);
}

void WeiXiaoYuanVC::isbindingWXYVC()
{
    binding_ = ScreenRegistry::shared().make("MyBindingViewController", ScreenParams::of(BindingScreenArgs{0}));
    if (LoginerUtil::isBindingSchoolPaper()) {
        setTitle(tabTitle());
        view()->addSubview(listTableView_);
        // The draw's box goes in front of the entries; an unbound user has none.
        draw_->setUp(*this);
        reloadByType();
    } else {
        setTitle(kBindingTitle);
        listTableView_->removeFromSuperview();
        binding_->view()->setFrame(view()->bounds());
        binding_->view()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        view()->addSubview(binding_->view());
    }
}

void WeiXiaoYuanVC::reloadByType()
{
    usertype_ = describe(UserDefaults::standard().objectForKey("user_type_qln"));
    itemArray_ = entriesFor(usertype_);
    // The sections follow from the entries present, so any user type lays out
    // only what it has.
    sections_.clear();
    int group = -1;
    for (const Item& item : itemArray_) {
        if (item.group != group) {
            sections_.emplace_back();
            group = item.group;
        }
        sections_.back().push_back(item);
    }
}

void WeiXiaoYuanVC::creatRightButton()
{
    auto& defaults = UserDefaults::standard();
    const Global& global = Global::shareInstance();
    long long shown = global.tongzhicount;
    long long visibleBy = global.tongzhicount;
    if (!defaults.boolForKey("ffffirstStart")) {
        defaults.setBool("ffffirstStart", true);
    } else if (defaults.boolForKey("is_check_gonggao")) {
        shown = global.tongzhicount2;
        visibleBy = global.tongzhicount2;
    } else {
        visibleBy = global.tongzhicount2;
    }

    auto holder = std::make_shared<View>(Rect(20, 0, 16, 16));
    holder->setUserInteractionEnabled(false);
    noticePoint_ = std::make_shared<ImageView>(Image::named(kRedPointImage));
    noticePoint_->setFrame(Rect(0, 0, 15, 15));
    noticeLabel_ = std::make_shared<Label>(Rect(1, 3, 13, 10));
    noticeLabel_->setFont(Font::systemFont(9));
    noticeLabel_->setTextColor(Color::white());
    noticeLabel_->setTextAlignment(TextAlignment::Center);
    noticeLabel_->setText(std::to_string(shown));
    noticePoint_->addSubview(noticeLabel_);
    noticePoint_->setHidden(visibleBy < 1);
    holder->addSubview(noticePoint_);

    const double width = Screen::mainScreen().bounds().width();
    noticeButton_ = std::make_shared<Button>(Rect(width - 50, 0, 30, 30), ButtonType::Custom);
    noticeButton_->setBackgroundImage(Image::named(kNoticeButtonImage));
    noticeButton_->setAccessibilityIdentifier("notices");
    noticeButton_->addTarget(this, &WeiXiaoYuanVC::leftBarButtonItemClicked, ControlEvent::TouchUpInside);
    noticeButton_->addSubview(holder);
    if (!LoginerUtil::isHideForAppstores())
        navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(noticeButton_));
}

void WeiXiaoYuanVC::leftBarButtonItemClicked()
{
    push(ScreenRegistry::shared().make("QLNYHGGViewController"));
}

void WeiXiaoYuanVC::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
    Application::sharedApplication().setStatusBarStyle(preferredStatusBarStyle());
    if (LoginerUtil::isBindingSchoolPaper() && listTableView_ && listTableView_->superview()) {
        reloadByType();
        // The notice button's red point follows every reload of the entries.
        creatRightButton();
        listTableView_->reloadData();
    }
    updateTabBadge();
    // What arrived since the last look (a new notice, a score) shows when the
    // reply comes; the request waits for this launch's renewed token.
    UnreadCountSync::request();
}

void WeiXiaoYuanVC::countsSynchronised()
{
    if (listTableView_ && listTableView_->superview())
        listTableView_->reloadData();
    updateTabBadge();
}

void WeiXiaoYuanVC::updateTabBadge()
{
    const Global& global = Global::shareInstance();
    long long sum = 0;
    for (const std::string* count : {&global.homework_count, &global.jobmsg_count, &global.notice_count,
             &global.remark_count, &global.safemsg_count, &global.score_count, &global.voice_homework_count})
        sum += textIntValue(*count);
    if (auto* tabs = RootTabBar::of(*this))
        tabs->setCampusBadge(sum);
}

const WeiXiaoYuanVC::Item* WeiXiaoYuanVC::itemAt(const IndexPath& path) const
{
    if (path.section < 0 || path.section >= static_cast<int>(sections_.size()))
        return nullptr;
    const auto& rows = sections_[static_cast<size_t>(path.section)];
    if (path.row < 0 || path.row >= static_cast<int>(rows.size()))
        return nullptr;
    return &rows[static_cast<size_t>(path.row)];
}

const std::string* WeiXiaoYuanVC::badgeCounter(Entry entry) const
{
    const Global& global = Global::shareInstance();
    switch (entry) {
    case Entry::Notice:
        return &global.notice_count;
    case Entry::Homework:
        return &global.homework_count;
    case Entry::Score:
        return &global.score_count;
    case Entry::Comment:
        return &global.remark_count;
    case Entry::VoiceHomework:
        // Parents see their voice homework counted; a teacher's row has no badge.
        return usertype_ == "1" ? nullptr : &global.voice_homework_count;
    case Entry::Office:
        // The office messages a teacher has not read: the tab's red point counts
        // them, so the row it leads to shows them (and reading them clears both).
        return &global.jobmsg_count;
    default:
        return nullptr;
    }
}

int WeiXiaoYuanVC::numberOfSectionsInTableView(TableView&)
{
    return static_cast<int>(sections_.size());
}

int WeiXiaoYuanVC::numberOfRowsInSection(TableView&, int section)
{
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].size());
}

TableViewCell::Ptr WeiXiaoYuanVC::cellForRowAtIndexPath(TableView&, const IndexPath& path)
{
    auto cell = std::make_shared<HomeViewCell>(TableViewCellStyle::Default, "cell");
    cell->redimage()->setHidden(true);
    const Item* item = itemAt(path);
    if (!item)
        return cell;
    cell->configCell(item->record);
    if (const std::string* counter = badgeCounter(item->entry)) {
        const long long count = textIntValue(*counter);
        if (count >= 1) {
            cell->redimage()->setImage(Image::named(kRedPointImage));
            cell->redimage()->setHidden(false);
            cell->numLabel()->setText(count >= kRowCountCap ? kRowCountCapText : std::to_string(count));
        }
    }
    return cell;
}

void WeiXiaoYuanVC::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // A section goes to the handler of the group it shows, so a layout without
    // the office section sends its later sections to the later handlers.
    if (const Item* item = itemAt(path))
        procellGroup(item->group, path.row);
    table.deselectRowAtIndexPath(path, true);
}

void WeiXiaoYuanVC::procellGroup(int group, int row)
{
    for (const auto& section : sections_) {
        if (section.empty() || section.front().group != group)
            continue;
        if (row >= 0 && row < static_cast<int>(section.size())) {
            const Entry entry = section[static_cast<size_t>(row)].entry;
            open(entry);
        }
        return;
    }
}

void WeiXiaoYuanVC::push(const ViewController::Ptr& screen)
{
    if (NavigationController* nav = navigationController())
        nav->pushViewController(screen, true);
}

void WeiXiaoYuanVC::open(Entry entry)
{
    using Params = MessageScreenParams;
    auto handOver = [this](Params::HubEntry kind) {
        Params::Opening opening = Params::hubEntry(kind, usertype_);
        Params::write(opening);
        return opening;
    };
    switch (entry) {
    case Entry::Notice:
        push(MessageScreens::messageBox(handOver(Params::HubEntry::Notice)));
        break;
    case Entry::Homework:
        push(MessageScreens::messageBox(handOver(Params::HubEntry::Homework)));
        break;
    case Entry::Score:
        push(MessageScreens::messageBox(handOver(Params::HubEntry::Score)));
        break;
    case Entry::Comment:
        push(MessageScreens::messageBox(handOver(Params::HubEntry::Comment)));
        break;
    case Entry::Praise:
        if (usertype_ == "1")
            push(ScreenRegistry::shared().make("DianZanViewController"));
        else if (usertype_ == "2" || usertype_ == "3")
            push(ScreenRegistry::shared().make("DianZanByParentViewController"));
        break;
    case Entry::ParentReply:
    case Entry::ContactTeacher:
        push(MessageScreens::messageBox(handOver(Params::HubEntry::ParentTeacher)));
        break;
    case Entry::Office:
        push(MessageScreens::officeBox(handOver(Params::HubEntry::Office)));
        break;
    case Entry::Chat: {
        auto chats = ScreenRegistry::shared().make("IMTableViewController");
        chats->setHidesBottomBarWhenPushed(true);
        push(chats);
        break;
    }
    case Entry::VoiceHomework:
        push(ScreenRegistry::shared().make("VoicehomeworkViewController"));
        break;
    case Entry::VoiceMeeting:
        push(ScreenRegistry::shared().make("VoiceMeetingViewController"));
        break;
    case Entry::Timetable:
        handOver(Params::HubEntry::Timetable);
        push(ScreenRegistry::shared().make("TableViewController"));
        break;
    case Entry::Favourites:
        push(MessageScreens::favouritesBox(handOver(Params::HubEntry::Favourites)));
        break;
    }
}

} // namespace hs
