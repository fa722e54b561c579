#pragma once
// A scrolling grid of icons in three columns, filled from a data source that
// hands over one attribute dictionary per item (GridItem). A tap reports the
// item's attributes to the delegate, which decides by the item's name what to
// open. Items are 57 by 54 at columns x 35, 132, 229 and rows y 30, 124, 218 ...;
// a short last row starts at the first column.
#include "widgets/GridItem.h"

#include "platform/foundation/Json.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class ScrollView;
}

namespace hs {

class SpringBoardView;

class SpringBoardViewDataSource {
public:
    virtual ~SpringBoardViewDataSource() = default;
    // The number of items (not rows).
    virtual long long numberOfRowsInSpringBoardView(SpringBoardView& view) = 0;
    // The attributes of item `row`, or null to leave the item out.
    virtual platform::Json detailListContentItem(SpringBoardView& view, long long row) = 0;
};

class SpringBoardViewDelegate {
public:
    virtual ~SpringBoardViewDelegate() = default;
    virtual void springBoardDidSelectRowAtAttribute(SpringBoardView& view, const platform::Json& attributes) = 0;
};

class SpringBoardView : public platform::View, public GridItemDelegate {
public:
    static constexpr double kFirstColumnX = 35;
    static constexpr double kColumnStep = 97;
    static constexpr double kFirstRowY = 30;
    static constexpr double kRowStep = 94;

    explicit SpringBoardView(const platform::Rect& frame);
    ~SpringBoardView() override;

    void setDataSource(std::weak_ptr<SpringBoardViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    void setDelegate(std::weak_ptr<SpringBoardViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Rebuilds the grid from the data source.
    void reloadData();

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    std::vector<std::shared_ptr<GridItem>> items() const;

    void gridItemClick(const platform::Json& attributes) override;

private:
    void layoutItems();

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::weak_ptr<SpringBoardViewDataSource> dataSource_;
    std::weak_ptr<SpringBoardViewDelegate> delegate_;
    platform::SelfDelegate self_;
};

} // namespace hs
