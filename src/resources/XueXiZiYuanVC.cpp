/*
 * Shows the learning-resources tab: a table of partner services and inner pages, with new-marks
 * driven by counters outside this class. Both table sections are cut from one array, itemArray_,
 * rebuilt from a constant table, and a row's number decides what its tap opens. A partner tap
 * first settles the row's counter, then opens the page directly or goes through checkAccount and
 * openPartner, which choose between the partner page and binding. Each appearance rebuilds the
 * entries, the tab badge and the offers button and reloads the rows, so changed counters show up
 * then.
 */
#include "resources/XueXiZiYuanVC.h"

#include "resources/GrowthHelperViewController.h"
#include "resources/HomeViewoneTableViewCell.h"
#include "resources/QuanXiaoTongViewController.h"
#include "resources/TGEducationViewController.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/HomeViewCell.h"
#include "widgets/OffersBarButton.h"
#include "screenkit/MainTabEntries.h"
#include "screenkit/RootTabBar.h"
#include "screenkit/ScreenRegistry.h"
#include "clients/account/OAuthClient_yunling.h"
#include "core/Global.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace hs {

using namespace platform;

namespace {

// Source of one MenuEntry, with plain literals that last as long as the program.
struct LearningEntryRow {
    const char* name;
    const char* icon;
    const char* desc; // nullptr: an inner entry without description
};

// The order is part of the logic. The first kLearningPartnerRows rows are section 0 and their row
// number is cast to Partner; the others are section 1, and procellZeroSectionWithIndex picks the
// screen by position. Moving a row here means changing those places too.
const LearningEntryRow kLearningEntryRows[] = {
    {"成长帮手", "icon_helper", "1000万家庭信赖的家庭教育神器。"},
    {"通广教育", "ic_zycs_tgjy", "几百名校名师在这里等你。提高学习成绩就从这里开始。"},
    {"全课通", "qkt_icon.png", "个性化微课、一对一批改、名师视频、口语练习"},
    {"教育资讯", "ic_zycs_zxzx", nullptr},
    {"学习园地", "ic_zycs_zxxx", nullptr},
};

// Where the table is split: of five entries, three are partners and the remaining two form section
// 1.
constexpr int kLearningPartnerRows = 3;

constexpr const char* kLearningInnerCellId = "HuoViewcell";

} // namespace

XueXiZiYuanVC::XueXiZiYuanVC() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

XueXiZiYuanVC::~XueXiZiYuanVC() = default;

std::string XueXiZiYuanVC::tabTitle() const
{
    // The tab bar's caption comes from MainTabEntries by tab index, separately from kTitle, which
    // is the page's own title.
    return MainTabEntries::title(tabbarIndex_);
}

std::string XueXiZiYuanVC::tabImageName() const
{
    return MainTabEntries::imageName(tabbarIndex_);
}

std::string XueXiZiYuanVC::firstClickKey(Partner partner, const std::string& loginName)
{
    return LearningPartnerMarks::firstClickKey(partner, loginName);
}

long long& XueXiZiYuanVC::partnerCounter(Partner partner)
{
    return LearningPartnerMarks::counter(partner);
}

void XueXiZiYuanVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    const Rect screen = Screen::mainScreen().bounds();
    listTableView_ = std::make_shared<TableView>(
        Rect(0, 0, screen.width(), screen.height() - 64 - 49), TableViewStyle::Plain);
    // The table gets its data source and delegate as handles made by self_, a member, rather than
    // as an owning pointer to this screen.
    listTableView_->setDataSource(self_.as<TableViewDataSource>(this));
    listTableView_->setDelegate(self_.as<TableViewDelegate>(this));
    view()->addSubview(listTableView_);
    // The box of the draw goes over the list.
    draw_->setUp(*this);
    view()->setBackgroundColor(Color::pattern("app_page_bg"));
    listTableView_->setBackgroundColor(Color::pattern("app_page_bg"));
    // A tab root: nothing to go back to, and the tab bar stays.
    navigationItem().setLeftBarButtonItem(nullptr);
    setHidesBottomBarWhenPushed(false);
    // Read once, when the view loads; the first-click keys of later taps are built from this copy.
    loginName_ = UserDefaults::standard().stringForKey("login_name");
    setTitle(kTitle);
    reloadByType();
    // No separators below the last row.
    listTableView_->setTableFooterView(std::make_shared<View>(Rect()));
}

void XueXiZiYuanVC::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
    // Order matters here: the entries are rebuilt before reloadData at the end makes the table
    // read them, and the same reload has the partner cells look at their counters again.
    reloadByType();
    updateTabBadge();
    // The offers button's count follows every reload of the entries.
    creatRightButton();
    // The table is created in viewDidLoad, so the pointer is tested before use.
    if (listTableView_)
        listTableView_->reloadData();
}

void XueXiZiYuanVC::reloadByType()
{
    // This runs on load and at each appearance; without the clear, the second run would leave ten
    // entries instead of five.
    itemArray_.clear();
    for (const LearningEntryRow& row : kLearningEntryRows) {
        Json dict = {{"name", row.name}, {"icon", row.icon}};
        // The key is left out altogether for a row without description, as a null pointer cannot
        // be turned into a JSON string.
        if (row.desc)
            dict["desc"] = row.desc;
        itemArray_.push_back(MenuEntry::fromDict(dict));
    }
}

void XueXiZiYuanVC::updateTabBadge()
{
    const Global& global = Global::shareInstance();
    // RootTabBar::of may answer null, in which case there is no badge to set. Otherwise the badge
    // takes the plain sum: counters of 2, 0 and 1 give 3.
    if (auto* tabs = RootTabBar::of(*this))
        tabs->setLearningBadge(global.czbs_count + global.tgjy_count + global.qkt_count);
}

void XueXiZiYuanVC::creatRightButton()
{
    // A fresh button is made for each appearance and placed in the navigation item; offers_ then
    // refers to the newest one.
    offers_ = std::make_shared<OffersBarButton>();
    offers_->addTarget(this, &XueXiZiYuanVC::leftBarButtonItemClicked, ControlEvent::TouchUpInside);
    offers_->placeIn(navigationItem());
}

void XueXiZiYuanVC::leftBarButtonItemClicked()
{
    push(ScreenRegistry::shared().make("QLNYHGGViewController"));
}

int XueXiZiYuanVC::numberOfRowsInSection(TableView&, int section)
{
    if (section == 0)
        return kLearningPartnerRows;
    // The inner count is derived from the table, so an entry added at its end gets a row without a
    // change here, though its tap needs a branch in procellZeroSectionWithIndex.
    return section == 1 ? static_cast<int>(std::size(kLearningEntryRows)) - kLearningPartnerRows : 0;
}

double XueXiZiYuanVC::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    return path.section == 0 ? kPartnerRowHeight : kInnerRowHeight;
}

double XueXiZiYuanVC::heightForHeaderInSection(TableView&, int section)
{
    return section == 0 ? 0 : kInnerHeaderHeight;
}

TableViewCell::Ptr XueXiZiYuanVC::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // Maps section and row to the flat itemArray_: row 1 of section 1 becomes 1 + 3 = 4, the fifth
    // entry.
    const size_t index = static_cast<size_t>(path.section == 0 ? path.row : path.row + kLearningPartnerRows);
    if (path.section == 0) {
        auto cell = std::dynamic_pointer_cast<HomeViewoneTableViewCell>(
            table.dequeueReusableCellWithIdentifier(HomeViewoneTableViewCell::kNibName));
        if (!cell)
            cell = std::make_shared<HomeViewoneTableViewCell>();
        if (index < itemArray_.size())
            cell->configCell(itemArray_[index]);
        // Set both ways on each pass, because a dequeued cell still carries the mark of the row it
        // served before.
        cell->unreadIV()->setHidden(partnerCounter(static_cast<Partner>(path.row)) == 0);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<HomeViewCell>(table.dequeueReusableCellWithIdentifier(kLearningInnerCellId));
    if (!cell)
        cell = std::make_shared<HomeViewCell>(TableViewCellStyle::Default, kLearningInnerCellId);
    // Inner rows have no counter, so the mark is switched off on new and reused cells alike.
    cell->redimage()->setHidden(true);
    if (index < itemArray_.size())
        cell->configCell(itemArray_[index]);
    return cell;
}

void XueXiZiYuanVC::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    if (path.section == 0)
        procellThreeAppWithIndex(path.row);
    else if (path.section == 1)
        procellZeroSectionWithIndex(path.row);
}

void XueXiZiYuanVC::procellZeroSectionWithIndex(int row)
{
    // Rows 0 and 1 match the fourth and fifth entries of the table; another number opens nothing.
    if (row == 0)
        push(ScreenRegistry::shared().make("ZXMainViewController"));
    else if (row == 1)
        push(ScreenRegistry::shared().make("LearnOnlineViewController"));
}

void XueXiZiYuanVC::procellThreeAppWithIndex(int row)
{
    // The range is checked before the cast, so the code below deals with the three partner rows
    // and no stray enum value.
    if (row < 0 || row >= kLearningPartnerRows)
        return;
    const auto partner = static_cast<Partner>(row);
    // The first tap of a login name clears the row's new-mark; it shows at the next appearance.
    auto& defaults = UserDefaults::standard();
    const std::string key = firstClickKey(partner, loginName_);
    // The key holds the login name, so each name has its own first tap. Once it is stored, later
    // taps leave the counter alone, and a count that rises again stays until something else resets
    // it.
    if (!defaults.boolForKey(key)) {
        partnerCounter(partner) = 0;
        defaults.setBool(key, true);
    }
    // This partner needs no account check and opens at once; the other two wait for the reply to
    // checkAccount.
    if (partner == Partner::TGEducation)
        push(std::make_shared<TGEducationViewController>());
    else
        checkAccount(partner);
}

// The reply leads to openPartner unless the request failed in transport. An error answered by the
// service is passed on as an empty Json, which has no sign-on data and so ends at the binding
// screen.
void XueXiZiYuanVC::checkAccount(Partner partner)
{
    const std::string appId = partner == Partner::GrowthHelper ? kGrowthHelperAppId : kQuanKeTongAppId;
    // A second tap while the check runs sends nothing: one tap, one page.
    check_.start([&](auto done) { return OAuthClient_yunling::sharedClient().getBindingInfo(appId, done); },
        [this, partner](ServiceResult<Json> result) {
            // A transport failure does nothing, as before.
            if (result.ok() || !result.error().isTransport())
                openPartner(partner, result.ok() ? result.value() : Json());
        });
}

void XueXiZiYuanVC::openPartner(Partner partner, const Json& reply)
{
    // A reply without "data" gives empty strings here and falls through to binding instead of
    // failing.
    const Json* data = jsonFind(reply, "data");
    const std::string openId = data ? jsonText(*data, "open_id") : std::string();
    const std::string token = data ? jsonText(*data, "access_token") : std::string();
    // An open account needs both halves of its sign-on; without them the user binds again.
    if (jsonInt(reply, "ret") == 1 && !openId.empty() && !token.empty()) {
        // The other partner that reaches this point is the third row's, since TGEducation is
        // opened before any check.
        if (partner == Partner::GrowthHelper)
            push(std::make_shared<GrowthHelperViewController>(openId, token));
        else
            push(std::make_shared<QuanXiaoTongViewController>(openId, token));
        return;
    }
    // The same ids as kGrowthHelperAppId and kQuanKeTongAppId, here as numbers because
    // PartnerBindingArgs is given a long long; a change to one form has to be made in the other.
    const long long appId = partner == Partner::GrowthHelper ? 504 : 543;
    push(ScreenRegistry::shared().make("BindingViewController", ScreenParams::of(PartnerBindingArgs{appId})));
}

void XueXiZiYuanVC::push(const ViewController::Ptr& screen)
{
    // Without a navigation controller the new screen is dropped and the tap has no visible effect.
    if (NavigationController* nav = navigationController())
        nav->pushViewController(screen, true);
}

} // namespace hs
