#pragma once
// "学习园地": the four kinds of study resources, each opening the resources
// page of its kind ("studyres_type" "1" to "4"), "已下载", the downloaded files
// of the signed-in user, and for parents (user type "3") "轨迹", the child's
// track. The daily lucky draw (page "27") rides along.
#include "screenkit/HuoDongBaseVC.h"
#include "widgets/MenuEntry.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

namespace hs {

class DailyDrawHook;

class LearnOnlineViewController : public HuoDongBaseVC,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "学习园地";
    static constexpr const char* kDrawPageCode = "27";
    static constexpr const char* kTypeKey = "studyres_type";
    static constexpr const char* kDownloadedTitle = "已下载";
    static constexpr const char* kTrackTitle = "轨迹";
    static constexpr double kRowHeight = 52;
    static constexpr double kHeaderHeight = 10;
    static constexpr const char* kCellIdentifier = "LearnOnLineViewCellIdentifier";

    LearnOnlineViewController();
    ~LearnOnlineViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::vector<MenuEntry>& entries() const { return itemArray_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override
    {
        return kRowHeight;
    }
    double heightForHeaderInSection(platform::TableView&, int) override { return kHeaderHeight; }
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    // The taps of the sections: a resource kind (its row), the downloads, the track.
    void procellZeroSectionWithIndex(int row);
    void procellFirstSectionWithIndex();
    void procellSecondSectionWithIndex();

private:
    // The entry a row shows (section 0: the four kinds, 1: downloads, 2: the
    // track); -1 for none.
    static int entryIndex(const platform::IndexPath& path);

    std::vector<MenuEntry> itemArray_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<DailyDrawHook> draw_;
    platform::SelfDelegate self_;
};

} // namespace hs
