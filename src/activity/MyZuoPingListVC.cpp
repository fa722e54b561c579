/*
 * Loads one kind of the user's works into the grid inherited from the base list and opens a tapped
 * work in a detail page. The kind and both titles come from the constructor, so a subclass only
 * passes in three texts. Loading on view load and on pull-down goes through loadZuoPingList, which
 * always asks for page 1.
 */
#include "activity/MyZuoPingListVC.h"

#include "activity/ZuoPingDetailVC.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "core/ColorHelper.h"
#include "platform/ui/NavigationController.h"

namespace hs {

MyZuoPingListVC::MyZuoPingListVC(std::string title, std::string worksType, std::string detailTitle)
    : title_(std::move(title)), worksType_(std::move(worksType)), detailTitle_(std::move(detailTitle))
{
    setTitle(title_);
}

MyZuoPingListVC::~MyZuoPingListVC() = default;

void MyZuoPingListVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(title_);
    view()->setBackgroundColor(ColorHelper::colorWithHex(0xE5E5E5));
    // The table has to exist before the load, whose reply fills it and stops its refreshing.
    makeTableView(platform::Rect(0, 0, viewWidth, viewHeight));
    loadZuoPingList();
}

void MyZuoPingListVC::headerRereshing()
{
    loadZuoPingList();
}

void MyZuoPingListVC::loadZuoPingList()
{
    works_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().geWorksWithType(worksType_, "1", "1", 1, kPageSize, done);
        },
        [this](ServiceResult<WorkList_sq> result) {
            if (result) {
                // Whatever the status: works are shown, none is "no data".
                if (result.value().workList.empty())
                    showAlert(kNoDataAlert);
                else
                    setWorks(std::move(result.value().workList));
            }
            // Runs after success, an empty reply and failure alike, so that a pull-down does not
            // leave the header spinning. A failure shows no message.
            stopRefreshing();
        });
}

void MyZuoPingListVC::openWork(const WorkInfo_sq& work)
{
    auto detail = std::make_shared<ZuoPingDetailVC>(work);
    detail->setMyTitle(detailTitle_);
    if (auto* navigation = navigationController())
        navigation->pushViewController(detail, true);
}

} // namespace hs
