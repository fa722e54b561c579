/*
 * Fills a fixed three-row menu and opens the screen behind the tapped row. viewDidLoad sets up
 * three parallel arrays, for title, icon and class name, and the row methods index them by row.
 * The target screen is made by ScreenRegistry from its name, so no screen class is included here.
 */
#include "activity/MineVC.h"

#include "screenkit/ScreenRegistry.h"
#include "activity/MineCell.h"

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

namespace hs {

using namespace platform;

MineVC::MineVC()
{
    setTitle(kTitle);
}

MineVC::~MineVC() = default;

void MineVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    tableView = std::make_shared<TableView>(view()->bounds());
    tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // No separator lines under the last row.
    tableView->setTableFooterView(std::make_shared<View>(Rect()));
    // Entry n of each array describes row n, so they must keep the same length and order; row 1 is
    // 我的上传, icon_sc.png and MyUploadVC.
    titleArray = {"我抢到的票", "我的上传", "我的投票"};
    imageArray = {"icon_qp.png", "icon_sc.png", "icon_hd.png"};
    viewControllerArray = {"MyTicketVC", "MyUploadVC", "MyTouPiaoVC"};
    tableView->registerCell(MineCell::kIdentifier, [] { return std::make_shared<MineCell>(); });
    tableView->setDataSource(sharedAs<MineVC>());
    tableView->setDelegate(sharedAs<MineVC>());
    view()->addSubview(tableView);
}

int MineVC::numberOfRowsInSection(TableView&, int)
{
    // Must match the arrays' length; a fourth entry would not show without a change here.
    return 3;
}

TableViewCell::Ptr MineVC::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<MineCell>(table.dequeueReusableCell(MineCell::kIdentifier, path));
    if (!cell)
        cell = std::make_shared<MineCell>();
    const auto row = static_cast<size_t>(path.row);
    if (path.row >= 0 && row < titleArray.size())
        cell->setTitle(titleArray[row], imageArray[row]);
    return cell;
}

double MineVC::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight;
}

void MineVC::didSelectRowAtIndexPath(TableView&, const IndexPath& path)
{
    // The row stays selected.
    const auto row = static_cast<size_t>(path.row);
    // Rejects a negative row before the converted index is used.
    if (path.row < 0 || row >= viewControllerArray.size())
        return;
    if (auto* nav = navigationController())
        nav->pushViewController(ScreenRegistry::shared().make(viewControllerArray[row]), true);
}

} // namespace hs
