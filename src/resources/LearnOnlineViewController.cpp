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

const char* const kLearnOnlineEntries[][2] = {
    {"名校题库", "ic_zycs_zxxx"},
    {"每周一练", "ic_zycs_zxxx"},
    {"一天一练", "ic_zycs_zxxx"},
    {"自主学习", "ic_zycs_zxxx"},
    {LearnOnlineViewController::kDownloadedTitle, FolderViewController::kFolderIcon},
};

constexpr int kLearnOnlineResourceKinds = 4;

} // namespace

LearnOnlineViewController::LearnOnlineViewController() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
    for (const auto& entry : kLearnOnlineEntries)
        entries_.push_back(MenuEntry::fromDict(Json{{"name", entry[0]}, {"icon", entry[1]}}));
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

TableViewCell::Ptr LearnOnlineViewController::cellForRowAtIndexPath(TableView&, const IndexPath& path)
{
    auto cell = std::make_shared<HomeViewCell>();
    cell->redimage()->setHidden(true);
    if (path.row >= 0 && path.row < static_cast<int>(entries_.size()))
        cell->configCell(entries_[static_cast<size_t>(path.row)]);
    return cell;
}

void LearnOnlineViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    NavigationController* nav = navigationController();
    if (!nav || path.row < 0)
        return;
    if (path.row < kLearnOnlineResourceKinds) {
        UserDefaults::standard().setObject(kTypeKey, std::to_string(path.row + 1));
        nav->pushViewController(ScreenRegistry::shared().make("ResoureMainViewController"), true);
    } else if (path.row == kLearnOnlineResourceKinds) {
        // Without a login name there is no folder of one's own: the download root is not shown.
        auto folder = DownloadFolder::userFolder();
        if (folder)
            nav->pushViewController(std::make_shared<FolderViewController>(*folder, false), true);
        else
            showToast("请先登录");
    }
}

} // namespace hs
