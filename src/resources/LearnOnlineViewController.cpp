/*
 * Shows a fixed list of study entries in up to three table sections and opens the screen behind
 * the tapped one. The constructor builds the entries and viewDidLoad the table. From then on
 * entryIndex turns a section and row into a position in the entry list, which both the drawing of
 * cells and the handling of taps go through. The chosen resource kind reaches the next screen
 * through the user defaults rather than as an argument.
 */
#include "resources/LearnOnlineViewController.h"

#include "resources/FolderViewController.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/HomeViewCell.h"
#include "screenkit/ScreenRegistry.h"
#include "clients/resources/DownloadFolder.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace hs {

using namespace platform;

namespace {

// The order is part of the logic: the resource kinds come first, then the downloads, then the
// track, because entryIndex and the tap handling work by position.
const char* const kLearnOnlineEntries[][2] = {
    {"名校题库", "ic_question_bankl"},
    {"每周一练", "ic_week_practice"},
    {"一天一练", "ic_day_practice"},
    {"自主学习", "ic_auto_learn"},
    {LearnOnlineViewController::kDownloadedTitle, "ic_local_disk"},
    {LearnOnlineViewController::kTrackTitle, "ic_location"},
};

// Must match the number of resource kinds at the head of the table above; it is also the index of
// the downloads entry.
constexpr int kLearnOnlineResourceKinds = 4;

} // namespace

LearnOnlineViewController::LearnOnlineViewController() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
    // The track entry is put in for every user; numberOfSectionsInTableView decides whether its
    // row appears.
    for (const auto& entry : kLearnOnlineEntries)
        itemArray_.push_back(MenuEntry::fromDict(Json{{"name", entry[0]}, {"icon", entry[1]}}));
}

LearnOnlineViewController::~LearnOnlineViewController() = default;

void LearnOnlineViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    tableView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    tableView_->setDataSource(self_.as<TableViewDataSource>(this));
    tableView_->setDelegate(self_.as<TableViewDelegate>(this));
    tableView_->registerCell(kCellIdentifier, [] {
        return std::make_shared<HomeViewCell>(TableViewCellStyle::Default, kCellIdentifier);
    });
    tableView_->setTableFooterView(std::make_shared<View>(Rect()));
    tableView_->setBackgroundColor(Color::pattern("app_page_bg"));
    view()->addSubview(tableView_);
    draw_->setUp(*this);
}

void LearnOnlineViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
}

// The user type is read anew on each call, so a changed type takes effect when the table next
// asks.
int LearnOnlineViewController::numberOfSectionsInTableView(TableView&)
{
    // Only parents follow a child's track.
    return jsonText(UserDefaults::standard().objectForKey("type")) == "3" ? 3 : 2;
}

int LearnOnlineViewController::numberOfRowsInSection(TableView&, int section)
{
    switch (section) {
    case 0:
        return kLearnOnlineResourceKinds;
    case 1:
    case 2:
        return 1;
    default:
        return 0;
    }
}

int LearnOnlineViewController::entryIndex(const IndexPath& path)
{
    if (path.section == 0 && path.row >= 0 && path.row < kLearnOnlineResourceKinds)
        return path.row;
    // Section 1 gives 4 + 1 - 1 = 4, the downloads, and section 2 gives 4 + 2 - 1 = 5, the track.
    if ((path.section == 1 || path.section == 2) && path.row == 0)
        return kLearnOnlineResourceKinds + path.section - 1;
    return -1;
}

TableViewCell::Ptr LearnOnlineViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // The registered factory makes one when none is queued.
    auto cell = std::static_pointer_cast<HomeViewCell>(table.dequeueReusableCell(kCellIdentifier, path));
    cell->redimage()->setHidden(true);
    if (const int index = entryIndex(path); index >= 0)
        cell->configCell(itemArray_[static_cast<size_t>(index)]);
    return cell;
}

void LearnOnlineViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    const int index = entryIndex(path);
    if (index < 0)
        return;
    if (index < kLearnOnlineResourceKinds)
        procellZeroSectionWithIndex(index);
    else if (index == kLearnOnlineResourceKinds)
        procellFirstSectionWithIndex();
    else
        procellSecondSectionWithIndex();
}

// Row 2 stores "3". The kind is stored before the next screen is made, so it is already in place
// when that screen is created.
void LearnOnlineViewController::procellZeroSectionWithIndex(int row)
{
    NavigationController* nav = navigationController();
    if (!nav || row < 0 || row >= kLearnOnlineResourceKinds)
        return;
    UserDefaults::standard().setObject(kTypeKey, std::to_string(row + 1));
    nav->pushViewController(ScreenRegistry::shared().make("ResoureMainViewController"), true);
}

void LearnOnlineViewController::procellFirstSectionWithIndex()
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    // Without a login name there is no folder of one's own: the download root is not shown.
    if (auto folder = DownloadFolder::userFolder())
        nav->pushViewController(std::make_shared<FolderViewController>(*folder, false), true);
    else
        showToast("请先登录");
}

void LearnOnlineViewController::procellSecondSectionWithIndex()
{
    if (NavigationController* nav = navigationController())
        nav->pushViewController(ScreenRegistry::shared().make("LocationViewController"), true);
}

} // namespace hs
