#pragma once
// "中奖信息": the prizes the signed-in user won in the lucky draw, one row per
// prize (activity, time, prize) under a three-column header; an answer without
// prizes says so in the panel ("暂无中奖信息") rather than leaving it bare. Asked
// for again at every appearance; carries the lucky draw with page "31".
#include "screenkit/HuoDongBaseVC.h"
#include "core/RequestSlot.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class DailyDrawHook;

class GotRewardViewController : public HuoDongBaseVC,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "中奖信息";
    static constexpr const char* kDrawPageCode = "31";
    static constexpr double kRowHeight = 40;
    static constexpr unsigned kCellColour = 0xE85340;
    static constexpr unsigned kTextColour = 0xFFC907;
    static constexpr const char* kNoPrizes = "暂无中奖信息";

    GotRewardViewController();
    ~GotRewardViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The width of one of the three columns: a third of the header, whole points.
    static int columnWidth(double screenWidth);

    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;

    // Rows of the last answer whose "ret" was 1 (row dictionaries of "dataList").
    const std::vector<platform::Json>& m_arrData() const { return rows_; }
    const std::shared_ptr<platform::TableView>& m_table() const { return table_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }
    bool isLoadingRewards() const { return rewards_.isBusy(); }

private:
    void loadRewards();

    std::shared_ptr<DailyDrawHook> draw_;
    std::shared_ptr<platform::ImageView> header_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<platform::Label> noPrizes_;
    std::vector<platform::Json> rows_;
    RequestSlot rewards_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
