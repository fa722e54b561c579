// The springboard grid: layout of full and short rows, badges, skipped items,
// reloading, and what a tap hands to the delegate.
#include "widgets/SpringBoardView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

using namespace hs;
using namespace platform;

namespace {

// Serves as both data source and delegate of a grid: the grid asks it for a row count and entries,
// and taps collect in taps in the order they arrive. Tests edit items and skipped directly, then
// reload the grid.
class SpringBoardSource : public SpringBoardViewDataSource, public SpringBoardViewDelegate {
public:
    std::vector<Json> items;
    std::set<long long> skipped;
    std::vector<Json> taps;

    long long numberOfRowsInSpringBoardView(SpringBoardView&) override { return static_cast<long long>(items.size()); }
    Json detailListContentItem(SpringBoardView&, long long row) override
    {
        // A skipped row still counts in the number of rows but answers with a null Json, so
        // leaving it out is the grid's work. The row indexes items unchecked and must lie below
        // items.size().
        return skipped.count(row) ? Json() : items[static_cast<size_t>(row)];
    }
    void springBoardDidSelectRowAtAttribute(SpringBoardView&, const Json& attributes) override
    {
        taps.push_back(attributes);
    }
};

Json springBoardEntry(int n, Json badge = nullptr)
{
    Json item{{"name", "item" + std::to_string(n)}, {"icon", "ic_" + std::to_string(n)}, {"category", "2"},
        {"index", std::to_string(n)}};
    // With no badge the key is left out altogether, not stored as null.
    if (!badge.is_null())
        item["badg"] = badge;
    return item;
}

struct SpringBoardFixture {
    std::shared_ptr<SpringBoardSource> source = std::make_shared<SpringBoardSource>();
    std::shared_ptr<SpringBoardView> grid = std::make_shared<SpringBoardView>(Rect(0, 64, 320, 504));

    // Nothing is loaded here, so a test can still change the source and has to call reloadData
    // itself before reading the grid's items.
    SpringBoardFixture(int count)
    {
        for (int i = 0; i < count; ++i)
            source->items.push_back(springBoardEntry(i));
        grid->setDelegate(source);
        grid->setDataSource(source);
    }
    std::vector<Point> origins() const
    {
        std::vector<Point> points;
        for (const auto& item : grid->items())
            points.push_back(item->frame().origin);
        return points;
    }
};

} // namespace

TEST(SpringBoardViewTest, FullRowsThenAShortRowFromTheFirstColumn)
{
    struct Case {
        int count;
        std::vector<Point> origins;
    };
    // Columns step by 97 points (57 of width and a gap of 40), rows by 94 (54 and 40). With seven
    // items the last has index 6: column 6 % 3 = 0, row 6 / 3 = 2, so x is 35 and y is 30 + 2 * 94
    // = 218.
    const std::vector<Case> cases = {
        {6, {{35, 30}, {132, 30}, {229, 30}, {35, 124}, {132, 124}, {229, 124}}},
        {7, {{35, 30}, {132, 30}, {229, 30}, {35, 124}, {132, 124}, {229, 124}, {35, 218}}},
        {2, {{35, 30}, {132, 30}}},
    };
    for (const Case& c : cases) {
        SpringBoardFixture f(c.count);
        f.grid->reloadData();
        EXPECT_EQ(f.origins(), c.origins) << c.count << " items";
        for (const auto& item : f.grid->items())
            EXPECT_EQ(item->frame().size, (Size{57, 54}));
    }
}

TEST(SpringBoardViewTest, SkippedItemsCloseUpAndAnEmptyReloadEmptiesTheGrid)
{
    SpringBoardFixture f(5);
    // Rows 0, 2, 3 and 4 remain. item2 closes up into the second place at x 132, and item4, now
    // fourth, starts the second row at y 124.
    f.source->skipped = {1};
    f.grid->reloadData();
    ASSERT_EQ(f.grid->items().size(), 4u);
    EXPECT_EQ(f.grid->items()[1]->name, "item2");
    EXPECT_EQ(f.origins()[1], (Point{132, 30}));
    EXPECT_EQ(f.origins()[3], (Point{35, 124}));

    f.source->items.clear();
    f.grid->reloadData();
    // Looks at the subviews rather than items(), so a view left behind by the first load would be
    // noticed.
    EXPECT_TRUE(f.grid->scrollView()->subviews().empty());
}

TEST(SpringBoardViewTest, BadgeShowsTheCountUpTo99)
{
    struct Case {
        Json badge;
        bool shown;
        std::string text;
    };
    // 99 is the highest count shown as it is; 120 becomes 99+. The text is compared only where a
    // badge is expected to show.
    const std::vector<Case> cases
        = {{nullptr, false, ""}, {"0", false, ""}, {"5", true, "5"}, {"99", true, "99"}, {"120", true, "99+"},
            {-3, true, "99+"}};
    for (const Case& c : cases) {
        auto source = std::make_shared<SpringBoardSource>();
        source->items = {springBoardEntry(0, c.badge), springBoardEntry(1), springBoardEntry(2)};
        SpringBoardView grid(Rect(0, 0, 320, 400));
        grid.setDataSource(source);
        grid.reloadData();
        const auto item = grid.items().front();
        EXPECT_EQ(!item->badgeImageView()->isHidden(), c.shown) << c.badge.dump();
        if (c.shown) {
            EXPECT_EQ(item->badgeLabel()->text(), c.text) << c.badge.dump();
        }
    }
}

TEST(SpringBoardViewTest, TapHandsOverThePresentTextsWithoutTheIcon)
{
    SpringBoardFixture f(3);
    f.grid->reloadData();
    f.grid->items()[2]->button()->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    // Stops here when no tap arrived, since taps[0] below would then read past the end.
    ASSERT_EQ(f.source->taps.size(), 1u);
    EXPECT_EQ(f.source->taps[0], (Json{{"name", "item2"}, {"category", "2"}, {"index", "2"}}));
    EXPECT_EQ(f.grid->items()[2]->button()->currentImage()->name(), "ic_2");
    EXPECT_EQ(f.grid->items()[2]->nameLabel()->text(), "item2");
}
