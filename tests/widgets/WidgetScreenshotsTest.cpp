// Draws the shared widgets as screens show them into the build's screenshots
// folder (widgets-*.png), to be checked by eye; the checks here only make sure
// each picture was written.
#include "CommunityUsers.h"
#include "support/BuildPaths.h"
#include "support/LayoutHolds.h"

#include "support/UiDriver.h"

#include "widgets/BorderBtn.h"
#include "widgets/ClassChangeCell.h"
#include "widgets/CustomTableMenu.h"
#include "screenkit/DragReloadTableViewController.h"
#include "widgets/FamilySchoolCell.h"
#include "widgets/FileItemTableCell.h"
#include "widgets/FlipGridView.h"
#include "widgets/FlipGridViewDefaultCell.h"
#include "widgets/FoldingTableViewCell.h"
#include "widgets/HeadView.h"
#include "widgets/HomeViewCell.h"
#include "widgets/LPFriendCell.h"
#include "screenkit/LoadMoreFooterView.h"
#include "widgets/MenuEntry.h"
#include "widgets/QLNTitleView1.h"
#include "widgets/QLNTitleView2.h"
#include "widgets/QLNTitleView3.h"
#include "widgets/ShakingAlertView.h"
#include "widgets/TSLocateView.h"
#include "widgets/TSPickerView.h"

#include "clients/chat/IMClientGroupItem.h"
#include "clients/community/CommunityClient.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/WallClock.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

using namespace hs;
using namespace platform;

namespace {

// Writes the picture and holds it to the layout check, strictly.
void shootWidgets(Window& window, const std::string& name)
{
    // Lays the window out first, so that the picture and the layout check both see final frames.
    // The driver wants a shared pointer, which is recovered from the reference through
    // sharedView().
    UiDriver(std::static_pointer_cast<Window>(window.sharedView())).layout();
    const std::filesystem::path folder = testsupport::screenshotDirectory();
    const std::string path = (folder / ("widgets-" + name + ".png")).string();
    // A failed ASSERT returns from this helper only, not from the test that called it: the test
    // goes on to its next picture and to its clean-up. Reading the file back on the next line
    // shows that it holds a loadable image, not just that writing reported success.
    ASSERT_TRUE(ViewRenderer::writePNG(window, path, 2)) << path;
    EXPECT_NE(Image::fromFile(path), nullptr);
    EXPECT_TRUE(layoutHolds(window)) << name;
}

// A list with fixed rows for the pull-to-refresh picture. Its refresh does nothing, so the loading
// state that the test starts is not ended from here. Rows count from 0, the titles from 1.
class ShotList : public DragReloadTableViewController {
public:
    int numberOfRowsInSection(TableView&, int) override { return 6; }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView&, const IndexPath& path) override
    {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle);
        cell->textLabel().setText("班级动态 " + std::to_string(path.row + 1));
        cell->detailTextLabel()->setText("今天下午三点开家长会");
        return cell;
    }
    void refresh() override { }
};

std::shared_ptr<ViewController> titled(const std::string& title)
{
    auto screen = std::make_shared<ViewController>();
    screen->setTitle(title);
    // Keeps the content from extending under the navigation bar, so views placed at y 0 are not
    // covered by it in the pictures.
    screen->setEdgesForExtendedLayout(RectEdge::None);
    return screen;
}

TEST(WidgetScreenshots, PullToRefreshListAndLoadMoreFooter)
{
    auto list = std::make_shared<ShotList>();
    list->setTitle("班级动态");
    auto window = UiDriver::showInWindow(std::make_shared<NavigationController>(list));
    UiDriver driver(window);
    // The rows have to be loaded before the footer is made, because the footer's y is taken from
    // the content height they add up to.
    list->tableView()->reloadData();
    list->startLoading();
    // A negative offset pulls the list down by 60 points, which uncovers the refresh header above
    // the first row.
    list->tableView()->setContentOffset(Point{0, -60});
    auto footer
        = std::make_shared<LoadMoreFooterView>(Rect(0, list->tableView()->contentSize().height, 320, 60));
    footer->setState(LoadMoreFooterView::Loading);
    list->tableView()->addSubview(footer);
    driver.finishAnimations();
    shootWidgets(*window, "pull-to-refresh");
}

// Eight numbered cells, with the refresh and load-more calls left empty, so the grid's content
// stays the same for the picture.
struct ShotGridSource : FlipGridViewDataSource {
    int numberOfCellsInGridView(FlipGridView&) override { return 8; }
    std::shared_ptr<FlipGridViewCell> gridViewCellAtIndex(FlipGridView&, int index) override
    {
        auto cell = std::make_shared<FlipGridViewDefaultCell>();
        cell->textLabel()->setText("春游 " + std::to_string(index + 1));
        return cell;
    }
    void RefreshGrid() override { }
    void loadMoreForGrid() override { }
};

TEST(WidgetScreenshots, PagingGridClassMenuAndSheets)
{
    // Time zone, clock and signed-in user are shared by the whole process, and are set before any
    // view is built so that the pictures don't depend on the day or the machine. The zone comes
    // first because the date is parsed in it: the clock stands at the start of 17 June 2016 in
    // Shanghai.
    DateFormat::setTimeZone("Asia/Shanghai");
    WallClock::set(*DateFormat::parse("20160617", "yyyyMMdd"));
    CommunityClient::sharedClient().setUserInfo(
        widgetstest::communityUserInClasses({{"一年级", "1班"}, {"三年级", "2班"}}));
    auto screen = titled("班级相册");
    auto window = UiDriver::showInWindow(std::make_shared<NavigationController>(screen));
    auto source = std::make_shared<ShotGridSource>();
    auto grid = std::make_shared<FlipGridView>(screen->view()->bounds());
    // Three columns by four rows give 12 places, so the 8 cells fill two rows and put two cells in
    // the third.
    grid->setNumberOfColumns(3);
    grid->setNumberOfRows(4);
    grid->setDataSource(source);
    screen->view()->addSubview(grid);
    auto menu = std::make_shared<CustomTableMenu>(Rect(80, 0, 160, 88));
    menu->freshLayout();
    screen->view()->addSubview(menu);
    shootWidgets(*window, "grid-and-menu");
    // Hidden so that it doesn't show in the sheet pictures that follow; the grid stays as their
    // background.
    menu->setHidden(true);

    auto month = std::make_shared<TSLocateView>();
    month->setIsShowAllBtn(true);
    month->configDataWithTitle("切换日期", "20151205", {}, "a");
    month->showInView(*screen->view(), 0);
    shootWidgets(*window, "month-sheet");
    month->removeFromSuperview();

    auto places = std::make_shared<TSPickerView>();
    places->configDataWithTitle("切换地点", {"北京", "上海", "广州", "深圳"}, "上海", {}, "b");
    places->showInView(*screen->view(), 0);
    shootWidgets(*window, "list-sheet");
    // Puts the shared state back for the tests that run after this one in the same process. An
    // early return added above would skip these lines.
    CommunityClient::sharedClient().setUserInfo(std::nullopt);
    WallClock::clear();
    DateFormat::setTimeZone("");
}

TEST(WidgetScreenshots, CommentAndClassRows)
{
    auto screen = titled("评论");
    auto window = UiDriver::showInWindow(std::make_shared<NavigationController>(screen));
    screen->view()->setBackgroundColor(Color::white());
    double y = 0;
    for (int i = 0; i < 2; ++i) {
        // The cell starts with no width or height. Its height is read back only after the texts
        // and the picture are set, and decides where the next row begins, with 1 point between
        // them; reading it earlier could make rows overlap.
        auto body = std::make_shared<FamilySchoolCell>(Rect(0, y, 0, 0));
        body->setTitleText(i == 0 ? "张老师" : "李明妈妈");
        body->setTimeText(i == 0 ? "2016-06-17 08:30" : "昨天 21:05");
        body->setContentText(
            i == 0 ? "孩子们今天的春游照片已经上传到班级相册，请家长们查看。" : "谢谢老师！孩子玩得很开心。");
        // Only the first comment gets a picture, so both forms of the row are seen together.
        if (i == 0)
            body->setThumbnailImage(std::make_shared<ImageView>(Image::named("pic_default.png")));
        screen->view()->addSubview(body);
        y += body->frame().height() + 1;
    }
    auto classRow = std::make_shared<ClassChangeCell>(Rect(0, y, 0, 0));
    classRow->setContentText("实验小学三年级二班");
    screen->view()->addSubview(classRow);
    shootWidgets(*window, "comment-rows");
}

TEST(WidgetScreenshots, MenuCheckFoldingHeaderAndContactRows)
{
    auto screen = titled("列表行");
    auto window = UiDriver::showInWindow(std::make_shared<NavigationController>(screen));
    screen->view()->setBackgroundColor(Color::white(0.95));
    double y = 0;
    // Stacks full-width rows from the top, moving the captured y on by the height and a 1 point
    // gap. The menu row takes 0 to 50, so the first file row starts at 51 and the second at 102.
    // It overwrites whatever frame the view had.
    auto place = [&](const View::Ptr& view, double height) {
        view->setFrame(Rect(0, y, 320, height));
        screen->view()->addSubview(view);
        y += height + 1;
    };
    auto home = std::make_shared<HomeViewCell>(TableViewCellStyle::Default, "cell");
    home->configCell(
        MenuEntry::fromDict(Json{{"icon", "main_tab_home_school_interact_n1.png"}, {"name", "家校互动"}}));
    // The menu entry carries only an icon and a name, so the red dot and its number are set by
    // hand.
    home->redimage()->setImage(Image::named("redpoint"));
    home->numLabel()->setText("3");
    home->setBackgroundColor(Color::white());
    place(home, 50);

    for (bool checked : {true, false}) {
        auto file = std::make_shared<FileItemTableCell>(TableViewCellStyle::Subtitle, "file");
        file->setFrame(Rect(0, 0, 320, 50));
        file->textLabel().setText(checked ? "王小明家长" : "赵小红家长");
        file->detailTextLabel()->setText("13800000000");
        // Switched to editing without animation, so the picture doesn't catch the row halfway.
        file->setEditing(true, false);
        file->setChecked(checked);
        place(file, 50);
    }

    auto group = std::make_shared<IMClientGroupItem>();
    group->name = "三年级2班家长群";
    for (const char* id : {"1", "2", "3", "4"}) {
        IMClientMember member;
        member.userid = id;
        group->memberList.push_back(member);
    }
    // The group is filled and opened before the header receives it, so the header is given the
    // finished state.
    group->setOpened(true);
    auto header = std::make_shared<HeadView>();
    header->setFriendGroup(group);
    place(header, 40);

    auto folding = std::make_shared<FoldingTableViewCell>();
    folding->leftTitleLabel()->setText("语文教研组");
    folding->rightTitleLabel()->setText("12");
    folding->setIsExpandable(true);
    folding->setIsExpanded(true);
    folding->setBackgroundColor(Color::white());
    place(folding, 44);

    auto contact = std::make_shared<LPFriendCell>();
    contact->nameLabel()->setText("李明");
    place(contact, 54);

    auto choice = std::make_shared<BorderBtn>(Rect(10, 0, 200, 30));
    // Called by hand, since the button is built in code and no nib is loaded that would call it.
    choice->awakeFromNib();
    choice->setTitleText("选择活动地点");
    choice->setBackgroundColor(Color::white());
    // The button is inset and narrower than a row, so it is placed without the lambda: 8 points of
    // space above it, then 40 for its height of 30 and 10 below.
    y += 8;
    choice->setFrame(Rect(10, y, 200, 30));
    screen->view()->addSubview(choice);
    y += 40;

    // A small score table built from separate title views. The name column is 70 wide and each
    // subject 50, so the subjects start at x 70 and 120. The heading is 60 high and each row 40,
    // so the rows start at y + 60 and y + 100.
    const std::vector<std::string> subjects{"语文", "数学"};
    auto corner = std::make_shared<QLNTitleView2>(Rect(0, y, 70, 60));
    corner->nameLabel()->setText("姓名");
    screen->view()->addSubview(corner);
    for (size_t c = 0; c < subjects.size(); ++c) {
        auto subject = std::make_shared<QLNTitleView1>(Rect(70 + 50.0 * c, y, 50, 60));
        subject->kemuTextField()->setText(subjects[c]);
        screen->view()->addSubview(subject);
    }
    for (int r = 0; r < 2; ++r) {
        auto name = std::make_shared<QLNTitleView2>(Rect(0, y + 60 + 40.0 * r, 70, 40));
        name->nameLabel()->setText(r == 0 ? "王小明" : "赵小红");
        screen->view()->addSubview(name);
        for (size_t c = 0; c < subjects.size(); ++c) {
            auto score = std::make_shared<QLNTitleView3>(Rect(70 + 50.0 * c, y + 60 + 40.0 * r, 50, 40));
            // One whole score and one with a decimal, to see both fit the 50 point column.
            score->countTextField()->setText(r == 0 ? "95" : "88.5");
            screen->view()->addSubview(score);
        }
    }
    shootWidgets(*window, "rows");
}

TEST(WidgetScreenshots, AlbumNamePrompt)
{
    auto screen = titled("相册");
    auto window = UiDriver::showInWindow(std::make_shared<NavigationController>(screen));
    auto prompt = std::make_shared<ShakingAlertView>("创建相册", "输入相册名称");
    // The prompt is not added to the screen's view here; show() alone brings it up. Time is then
    // moved on a little before the picture is taken.
    prompt->show();
    UiDriver(window).advance(0.2);
    shootWidgets(*window, "prompt");
}

} // namespace
