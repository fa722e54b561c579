// The activity personal menu: three fixed rows that open the user's own screens.
#include "ActivityTabFixture.h"

#include "activity/MyTouPiaoVC.h"
#include "screenkit/ScreenRegistry.h"
#include "activity/MineCell.h"
#include "activity/MineVC.h"
#include "activity/MoreHuodongVC.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace hs;

namespace {

class MineMenuTest : public ActivityTabFixture { };

} // namespace

TEST_F(MineMenuTest, ShowsTheSameThreeRowsForEveryUser)
{
    // The second login name is the one that puts the activities tab into review mode; the menu
    // must not change with it.
    for (const char* loginName : {"13900000011", "13905718426"}) {
        SCOPED_TRACE(loginName);
        platform::UserDefaults::standard().setString("KEY_loginName_NOW", loginName);
        auto menu = std::make_shared<MineVC>();
        UiDriver ui = show(menu);
        EXPECT_EQ(ui.navigationTitle(), "我");
        ASSERT_EQ(menu->tableView->numberOfRowsInSection(0), 3);
        const char* titles[] = {"我抢到的票", "我的上传", "我的投票"};
        const char* icons[] = {"icon_qp.png", "icon_sc.png", "icon_hd.png"};
        for (int row = 0; row < 3; ++row) {
            auto cell = std::dynamic_pointer_cast<MineCell>(menu->tableView->cellForRowAtIndexPath({0, row}));
            // The cast gives null for a cell of another class, and the lines below dereference it.
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->titleLabel->text(), titles[row]);
            ASSERT_TRUE(cell->imageViewPtr()->image());
            EXPECT_EQ(cell->imageViewPtr()->image()->name(), icons[row]);
            EXPECT_EQ(menu->tableView->rectForRowAtIndexPath({0, row}).height(), 67);
        }
    }
}

TEST_F(MineMenuTest, ARowOpensItsScreenAndStaysSelectedOnReturn)
{
    // Lets the name "MyTicketVC" open the notices list, so the class of the top screen shows that
    // the row went through the registry.
    ScreenRegistry::shared().add<MoreHuodongVC>("MyTicketVC");
    auto menu = std::make_shared<MineVC>();
    UiDriver ui = show(menu);
    ASSERT_TRUE(ui.tap("我抢到的票"));
    ui.finishAnimations();
    ASSERT_TRUE(ui.topScreenAs<MoreHuodongVC>());
    navigation->popViewController(false);
    ui.finishAnimations();
    // Unlike the tab's notice rows, which are deselected on return, a row of this menu keeps its
    // selection.
    ASSERT_TRUE(menu->tableView->indexPathForSelectedRow());
    EXPECT_EQ(menu->tableView->indexPathForSelectedRow()->row, 0);
    // Drawn selected too: the row's blank between its title and its arrow is
    // no longer the white of the others, though the cell draws its own title.
    window->layoutIfNeeded();
    // Drawn at scale 1, so a point in the window is one pixel and the cell's coordinates can be
    // used as indexes.
    const auto pixels = platform::ViewRenderer::renderPixels(*window, 1);
    const auto blankOf = [&](int row) {
        auto cell = menu->tableView->cellForRowAtIndexPath({0, row});
        // Converting to no particular view gives the cell's place in the window, which is what was
        // drawn.
        const platform::Rect r = cell->convertRectToView(cell->bounds(), nullptr);
        // The pixels lie row after row. For a cell at (0, 100) and 67 high in a picture 320 wide,
        // x is 250, y is 133 and the index is 133 × 320 + 250 = 42810. The mask drops the alpha
        // byte.
        const auto x = static_cast<size_t>(r.x() + 250), y = static_cast<size_t>(r.y() + r.height() / 2);
        return pixels.argb[y * static_cast<size_t>(pixels.width) + x] & 0xffffffu;
    };
    // Row 1 is the control: being white, it shows that the sampled spot is blank and not part of a
    // title or arrow.
    EXPECT_EQ(blankOf(1), 0xffffffu);
    EXPECT_NE(blankOf(0), 0xffffffu) << "the selected row shows its selection";
    saveScreenshot("mine-menu-selected.png");

    // The user's votes come from the registry too.
    ASSERT_TRUE(ui.tap("我的投票"));
    ui.finishAnimations();
    EXPECT_TRUE(ui.topScreenAs<MyTouPiaoVC>());
}
