#pragma once
// A row of two work tiles: the works at 2·index (left) and 2·index + 1 (right,
// when there is one), tagged with those indexes. A reused row is filled anew.
#include "activity/ZuoPingView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <vector>

namespace hs {

class WorkInfo_sq;

class ZuoPingCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZuoPingCell";

    ZuoPingCell();

    void fill(const WorkInfo_sq& left, const WorkInfo_sq* right, int index,
        std::weak_ptr<ZuoPingViewDelegate> delegate);

    const std::vector<std::shared_ptr<ZuoPingView>>& tiles() const { return tiles_; }

private:
    std::vector<std::shared_ptr<ZuoPingView>> tiles_;
    void addTile(const WorkInfo_sq& info, double x, int tag, const std::weak_ptr<ZuoPingViewDelegate>& delegate);
};

} // namespace hs
