#pragma once
// The rows of a works table: two tiles a row (160 points high, ⌈n/2⌉ rows for
// n works), and a tap on a tile hands the work at the tile's tag to `onOpen`.
// Tags outside the works (a tile of a list since replaced) open nothing. The
// screen that shows the table owns this source; the table holds it weakly.
#include "activity/ZuoPingView.h"
#include "clients/activity/WorkInfo_sq.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <vector>

namespace hs {

class ZuoPingTableSource : public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public ZuoPingViewDelegate,
                           public std::enable_shared_from_this<ZuoPingTableSource> {
public:
    static constexpr double kRowHeight = 160;

    // Registers the row cell on `table` and makes this source its data source and delegate.
    void attach(platform::TableView& table);

    std::vector<WorkInfo_sq> works;
    std::function<void(const WorkInfo_sq&)> onOpen;

    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    void zuoPingViewDidTouchDown(int tag) override;
};

} // namespace hs
