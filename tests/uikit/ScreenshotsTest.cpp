// Draws each new view in a window as a screen would show it and writes the
// pictures into the build's screenshots folder, to be checked by eye. The
// checks here only make sure every picture was written and is not blank.
#include "support/BuildPaths.h"
#include "support/UiDriver.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/WallClock.h"
#include "platform/render/ImageContext.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/AnimatedImage.h"
#include "platform/ui/BadgeView.h"
#include "platform/ui/ExpandableTableView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/LabeledSwitch.h"
#include "platform/ui/MonthCalendarView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/PhotoGalleryViewController.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TreeTableView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Builds sample screens, most of them wrapped by inNavigation, shows them in a window and passes
// that window to shoot, which lays it out, saves a PNG and loads it again. Screens fill themselves
// in viewDidLoad with fixed names, numbers and colours, so a picture changes only when the drawing
// does. Steps before a shoot set up the state to be seen, such as an open row, a banner or a typed
// search. Clock, time zone, orientation and banners are global, so tests that touch them put them
// back.
std::string shotPath(const std::string& name)
{
    const std::filesystem::path folder = testsupport::screenshotDirectory();
    return (folder / name).string();
}

// Each ASSERT returns from this helper only, not from the test that called it, so a test's later
// pictures and its cleanup still run after a failed shot.
void shoot(Window& window, const std::string& name)
{
    // Layout is done first because the renderer draws views at the frames they have. The driver
    // wants a shared pointer, so the window's own one is fetched and cast back to Window.
    UiDriver(std::static_pointer_cast<Window>(window.sharedView())).layout();
    const std::string path = shotPath(name);
    ASSERT_TRUE(ViewRenderer::writePNG(window, path, 2)) << path;
    // Loading the file from disk shows that it can be decoded, which a successful write alone
    // would not.
    auto image = Image::fromFile(path);
    ASSERT_NE(image, nullptr);
    // Two pixels per point: a window 320 wide gives a picture of 640. The bounds are read now, so
    // a turned window is measured by its new width.
    EXPECT_EQ(image->pixelWidth(), int(window.bounds().width() * 2));
}

// Puts a screen under a titled bar. With no extended edges its content starts below the bar, so
// the screens here can place their first view near y = 0.
std::shared_ptr<NavigationController> inNavigation(
    const ViewController::Ptr& screen, const std::string& title)
{
    screen->setTitle(title);
    screen->setEdgesForExtendedLayout(RectEdge::None);
    return std::make_shared<NavigationController>(screen);
}

// A plain list with one row for each string and the same subtitle under all of them.
struct Rows : TableViewController {
    std::vector<std::string> rows;
    explicit Rows(std::vector<std::string> r) : rows(std::move(r)) { }
    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle);
        cell->textLabel().setText(rows[ip.row]);
        cell->detailTextLabel()->setText("最近的消息");
        return cell;
    }
};

TEST(Screenshots, BannerOverAListAndTheListTurnedToLandscape)
{
    auto list
        = std::make_shared<Rows>(std::vector<std::string>{"一年级一班", "二年级二班", "李老师", "王老师"});
    auto window = UiDriver::showInWindow(inNavigation(list, "消息"));
    NotificationBanner::show("李老师", "明天上午九点开家长会，请准时参加。", Image::named("avatar_0"), 1);
    shoot(*window, "uikit-01-banner.png");
    // The banner has to go before the next shot, or it would appear in the landscape picture too.
    NotificationBanner::dismissAll();
    // The window is turned in place, so the second picture shows the same list laid out again for
    // the new width.
    ASSERT_TRUE(InterfaceRotation::rotate(*window, InterfaceOrientation::LandscapeLeft, 0));
    shoot(*window, "uikit-02-landscape.png");
    // The orientation is shared by the whole process, and the later pictures expect portrait.
    InterfaceRotation::reset();
}

// Shows the month of the current time, so the test has to fix the clock before this view loads. It
// is a class apart from the one of the same name in the calendar tests, since both sit in unnamed
// namespaces.
struct CalendarScreen : ViewController {
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color(0.93, 0.93, 0.95));
        auto calendar = std::make_shared<MonthCalendarView>();
        calendar->setFrame(Rect(0, 10, 320, calendar->calendarHeight()));
        view()->addSubview(calendar);
        // Marks and the selection apply to the month on show. Days 1, 5 and 14 all differ from the
        // fixed today, the 10th, so each look can be seen on its own.
        calendar->markDates({1, 5});
        calendar->selectDay(14);
    }
};

TEST(Screenshots, MonthCalendar)
{
    // Zone first, then clock, then window: the calendar reads the date when its view loads.
    DateFormat::setTimeZone("Asia/Shanghai");
    WallClock::set(*DateFormat::parse("2024-02-10", "yyyy-MM-dd"));
    auto window = UiDriver::showInWindow(inNavigation(std::make_shared<CalendarScreen>(), "课程表"));
    shoot(*window, "uikit-03-calendar.png");
    // Reached even when the shot fails, because shoot's ASSERTs end only shoot.
    WallClock::clear();
    DateFormat::setTimeZone("");
}

// Supplies its own two classes with their pupils and opens the first, so that one picture holds an
// open and a closed item.
struct Tree : ViewController, TreeTableDataSource, TreeTableDelegate {
    struct Node {
        std::string name;
        std::vector<std::shared_ptr<Node>> children;
    };
    std::vector<std::shared_ptr<Node>> top;
    std::shared_ptr<TreeTableView> tree;
    void viewDidLoad() override
    {
        // Turns a list of names into nodes without children, the leaves of the tree.
        auto pupils = [](std::vector<std::string> names) {
            std::vector<std::shared_ptr<Node>> out;
            for (auto& n : names)
                out.push_back(std::make_shared<Node>(Node{n, {}}));
            return out;
        };
        // Has to be filled before the reload below, which asks this object for its rows.
        top = {std::make_shared<Node>(Node{"一年级一班", pupils({"张小明", "李小红", "王小刚"})}),
            std::make_shared<Node>(Node{"二年级三班", pupils({"赵小芳"})})};
        tree = std::make_shared<TreeTableView>(Rect(0, 0, 320, 504));
        tree->setDataSource(sharedAs<Tree>());
        tree->setDelegate(sharedAs<Tree>());
        tree->setRowHeight(47);
        view()->addSubview(tree);
        tree->reloadData();
        // Comes after the reload, because a reload closes whatever was open.
        tree->expandRowForItem(top[0]);
    }
    int numberOfChildrenOfItem(TreeTableView&, const TreeItem& item) override
    {
        // A null item asks for the top level; any other item is one of the nodes handed out by
        // childOfItem, which makes the cast valid.
        return static_cast<int>(item ? std::static_pointer_cast<Node>(item)->children.size() : top.size());
    }
    TreeItem childOfItem(TreeTableView&, int i, const TreeItem& item) override
    {
        return item ? std::static_pointer_cast<Node>(item)->children[i] : top[i];
    }
    TableViewCell::Ptr cellForItem(TreeTableView&, const TreeItem& item, const TreeNodeInfo& info) override
    {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        cell->textLabel().setText(std::static_pointer_cast<Node>(item)->name);
        // Only top-level rows get the grey background, which sets the classes apart from the
        // pupils.
        if (info.depth == 0)
            cell->contentView()->setBackgroundColor(Color(0.85, 0.85, 0.87));
        return cell;
    }
    int indentationLevelForRowForItem(TreeTableView&, const TreeItem&, const TreeNodeInfo& info) override
    {
        // Pupils at depth 1 are indented by 3 and classes not at all.
        return 3 * info.depth;
    }
};

// Only a data source and no delegate, as nothing is tapped. The empty third group shows how a row
// that cannot open looks.
struct Book : ViewController, ExpandableTableDataSource {
    std::vector<std::pair<std::string, std::vector<std::string>>> groups{
        {"老师", {"王老师", "李老师"}}, {"家长", {"张爸爸", "李妈妈", "赵奶奶"}}, {"学生", {}}};
    std::shared_ptr<ExpandableTableView> table;
    void viewDidLoad() override
    {
        table = std::make_shared<ExpandableTableView>(Rect(0, 0, 320, 504));
        table->setDataSource(sharedAs<Book>());
        view()->addSubview(table);
        table->reloadData();
        // Opens the second group from code. With its three members the table then has six rows.
        table->expandRow(IndexPath::forRow(1, 0));
    }
    int numberOfRowsInSection(ExpandableTableView&, int) override { return static_cast<int>(groups.size()); }
    int numberOfSubRowsAtIndexPath(ExpandableTableView&, const IndexPath& ip) override
    {
        return static_cast<int>(groups[ip.row].second.size());
    }
    TableViewCell::Ptr cellForRowAtIndexPath(ExpandableTableView&, const IndexPath& ip) override
    {
        auto cell = std::make_shared<ExpandableTableViewCell>(TableViewCellStyle::Value1);
        cell->textLabel().setText(groups[ip.row].first);
        // The number on the right is the group's member count, so the empty group shows 0.
        cell->detailTextLabel()->setText(std::to_string(groups[ip.row].second.size()));
        cell->setBackgroundColor(Color(0.9686, 0.9686, 0.9686));
        // Tied to the member list, so a group offers to open only when there is something beneath
        // it.
        cell->setExpandable(!groups[ip.row].second.empty());
        return cell;
    }
    TableViewCell::Ptr cellForSubRowAtIndexPath(ExpandableTableView&, const SubRowPath& p) override
    {
        auto cell = std::make_shared<TableViewCell>();
        // Sub-rows are numbered from 1, so subRow 1 reads element 0.
        cell->textLabel().setText(groups[p.row].second[p.subRow - 1]);
        // Sets members in from their group's title, as their cells carry no other mark.
        cell->setIndentationLevel(2);
        return cell;
    }
};

TEST(Screenshots, TreeTableAndExpandableTable)
{
    auto window = UiDriver::showInWindow(inNavigation(std::make_shared<Tree>(), "联系人"));
    shoot(*window, "uikit-04-tree.png");
    // A second window with its own navigation, so nothing of the tree can show up in this picture.
    auto book = UiDriver::showInWindow(inNavigation(std::make_shared<Book>(), "通讯录"));
    shoot(*book, "uikit-05-expandable.png");
}

// One object feeds two tables, the full list and the search results, and each callback asks
// results() which of them is calling.
struct Friends : ViewController, TableViewDataSource, SearchDisplayDelegate {
    std::vector<std::string> names{"张三", "张小明", "李四", "王五"};
    std::vector<std::string> found;
    std::shared_ptr<SearchBar> bar;
    std::shared_ptr<TableView> table;
    std::shared_ptr<SearchDisplayController> display;
    void viewDidLoad() override
    {
        table = std::make_shared<TableView>(Rect(0, 0, 320, 504));
        table->setDataSource(sharedAs<Friends>());
        bar = std::make_shared<SearchBar>(Rect(0, 0, 320, 44));
        bar->setPlaceholder("联系人");
        table->setTableHeaderView(bar);
        view()->addSubview(table);
        // Needs the bar to exist, and comes after the main table is set up, so for a while that
        // table has a data source while display is still null.
        display = SearchDisplayController::make(bar, *this);
        display->setDelegate(sharedAs<Friends>());
        display->setSearchResultsDataSource(sharedAs<Friends>());
    }
    // The null check covers calls made before display is set; these count as coming from the main
    // table, which is right because no results table exists yet.
    bool results(TableView& t) const { return display && display->searchResultsTableView().get() == &t; }
    int numberOfRowsInSection(TableView& t, int) override
    {
        return static_cast<int>(results(t) ? found.size() : names.size());
    }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override
    {
        auto cell = std::make_shared<TableViewCell>();
        cell->textLabel().setText(results(t) ? found[ip.row] : names[ip.row]);
        return cell;
    }
    // Rebuilds found from scratch for every change of the text. The match is a substring search on
    // UTF-8 bytes, so "张" finds 张三 and 张小明, and an empty text would match all four names.
    // Returning true asks for the results table to be reloaded from the new list.
    bool shouldReloadTableForSearchString(SearchDisplayController&, const std::string& text) override
    {
        found.clear();
        for (auto& n : names)
            if (n.find(text) != std::string::npos)
                found.push_back(n);
        return true;
    }
};

TEST(Screenshots, SearchDisplay)
{
    auto friends = std::make_shared<Friends>();
    auto window = UiDriver::showInWindow(inNavigation(friends, "好友"));
    UiDriver ui(window);
    // Puts the cursor in the field, which starts the search and is needed before the shared
    // keyboard can type into it.
    ASSERT_TRUE(ui.tap(*friends->bar->searchField()));
    // Nothing is typed yet, so this picture shows the search open without results.
    shoot(*window, "uikit-06-search-dimmed.png");
    Keyboard::sharedKeyboard().type("张");
    // Lets time run on after the typing, so the picture shows the results settled and not midway.
    ui.advance(1);
    shoot(*window, "uikit-07-search-results.png");
    // Closes the search again, so the keyboard, which is shared between tests, is not left serving
    // this field.
    friends->display->setActive(false);
}

// The small views together: switch, badge, toolbar, an animated picture's
// frames and pictures drawn into new images.
struct Board : ViewController {
    // Places everything by fixed coordinates of the full screen. The first row is at y = 80
    // because the content runs under the navigation bar.
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::white());
        // Adds a text on the left, 31 points high, at the height of the switch that shares its
        // row.
        auto caption = [this](const std::string& text, double y) {
            auto label = std::make_shared<Label>(Rect(16, y, 180, 31));
            label->setText(text);
            label->setFont(Font::systemFont(15));
            view()->addSubview(label);
        };
        caption("是否老师", 80);
        auto on = std::make_shared<LabeledSwitch>(Rect(250, 80, 0, 0));
        on->setOnText("是");
        on->setOffText("否");
        on->setOn(true);
        view()->addSubview(on);
        caption("允许推送", 120);
        // Never set on, so it shows the default state beside the one above.
        auto off = std::make_shared<LabeledSwitch>(Rect(250, 120, 0, 0));
        off->setOnText("是");
        off->setOffText("否");
        view()->addSubview(off);

        auto time = std::make_shared<BadgeView>(Rect(65, 170, 190, 20));
        // The colour is partly transparent, so the white board shows through the badge.
        time->setBadgeColor(Color(0, 0, 0, 0.38));
        time->setText("12月05日 10:30");
        view()->addSubview(time);
        auto count = std::make_shared<BadgeView>(Rect(16, 200, 60, 20));
        // Moves the badge to the left of its 60-point frame, unlike the one above, which keeps the
        // default.
        count->setHorizontalAlignment(TextAlignment::Left);
        count->setText("99+");
        view()->addSubview(count);

        // Frames of an animated picture, side by side.
        std::vector<ImagePtr> frames;
        // The square starts at 8, 20 and 32, so in the last frame it ends at 52, still inside the
        // 60-point picture.
        for (int i = 0; i < 3; ++i) {
            // Drawn at scale 2, the same as the screenshot, so the pixels are not resampled.
            ImageContext ctx(Size{60, 60}, true, 2);
            ctx.fillRect(Rect(0, 0, 60, 60), Color(0.95, 0.95, 0.97));
            ctx.fillRect(Rect(8 + 12 * i, 20, 20, 20), Color(0.2, 0.55, 0.9));
            frames.push_back(ctx.image());
        }
        for (size_t i = 0; i < frames.size(); ++i) {
            // A 60-point picture every 70 points, at x = 16, 86 and 156.
            auto iv = std::make_shared<ImageView>(Rect(16 + 70 * double(i), 235, 60, 60));
            iv->setImage(frames[i]);
            view()->addSubview(iv);
        }
        // A crop, a scaled copy and a text drawn into a picture.
        ImageContext scene(Size{120, 80}, true, 2);
        // Two halves that meet at x = 60, which makes it easy to see where a crop was taken.
        scene.fillRect(Rect(0, 0, 60, 80), Color(0.95, 0.4, 0.35));
        scene.fillRect(Rect(60, 0, 60, 80), Color(0.35, 0.7, 0.45));
        scene.drawText(
            "剪裁", Rect(0, 25, 120, 30), Font::boldSystemFont(22), Color::white(), TextAlignment::Center);
        auto whole = scene.image();
        // Runs from x = 30 to 90 across the seam, so the cut should be half red and half green.
        auto cut = ImageDrawing::crop(whole, Rect(30, 10, 60, 60));
        // Half the size both ways, so the proportions are kept.
        auto small = ImageDrawing::scaled(whole, Size{60, 40}, 2);
        auto text
            = ImageDrawing::textImage("画在图片上的字", Font::systemFont(16), Color(0.2, 0.2, 0.25), 0, 2);
        // A rectangle with no width means that the picture's own size is used; the text needs this
        // because its size depends on the font.
        const std::vector<std::pair<ImagePtr, Rect>> pictures{{whole, Rect(16, 310, 120, 80)},
            {cut, Rect(150, 310, 60, 60)}, {small, Rect(224, 310, 60, 40)}, {text, Rect(16, 400, 0, 0)}};
        for (auto& [image, rect] : pictures) {
            // A copy, because the list is const and the size may have to be filled in.
            Rect r = rect;
            if (r.width() == 0)
                r.size = image->size();
            auto iv = std::make_shared<ImageView>(r);
            iv->setImage(image);
            view()->addSubview(iv);
        }

        auto bar = std::make_shared<Toolbar>(Rect(0, view()->bounds().height() - 44, 320, 44));
        // Keeps the bar at the bottom if the view changes height after loading, as the position
        // above uses the height at this moment.
        bar->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
        // The flexible space takes up all the spare width and pushes the two buttons to opposite
        // ends.
        bar->setItems({BarButtonItem::withTitle("取消", BarButtonItemStyle::Bordered, {}),
            BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace, {}),
            BarButtonItem::withTitle("发表评论", BarButtonItemStyle::Done, {})});
        view()->addSubview(bar);
    }
};

TEST(Screenshots, SwitchBadgeToolbarAndDrawnPictures)
{
    auto board = std::make_shared<Board>();
    auto nav = inNavigation(board, "控件");
    // Undoes what inNavigation has just set, so it has to come after that call and before the
    // window loads and lays out the board.
    board->setEdgesForExtendedLayout(RectEdge::All); // laid out for the whole screen
    auto window = UiDriver::showInWindow(nav);
    shoot(*window, "uikit-08-board.png");
}

// Hands the gallery pictures by index into paths, which the test fills before it creates the
// gallery.
struct Album : PhotoGalleryDelegate {
    std::vector<std::string> paths;
    int numberOfPhotosForPhotoGallery(PhotoGalleryViewController&) override
    {
        return static_cast<int>(paths.size());
    }
    PhotoSourceType sourceTypeForPhotoAtIndex(PhotoGalleryViewController&, int) override
    {
        // Local makes the gallery ask for a file path, so no picture has to be fetched.
        return PhotoSourceType::Local;
    }
    std::string filePathForPhotoSize(PhotoGalleryViewController&, PhotoSize, int i) override
    {
        // The same file serves whatever size is asked for.
        return paths[i];
    }
    std::string captionForPhotoAtIndex(PhotoGalleryViewController&, int i) override
    {
        return i == 0 ? "春游合影" : "运动会";
    }
};

TEST(Screenshots, PhotoGallery)
{
    auto album = std::make_shared<Album>();
    for (int i = 0; i < 2; ++i) {
        ImageContext ctx(Size{300, 200}, true, 1);
        // The two pictures differ in sky colour and text, so it can be seen which one is open.
        ctx.fillRect(Rect(0, 0, 300, 200), i == 0 ? Color(0.55, 0.75, 0.95) : Color(0.95, 0.8, 0.5));
        ctx.fillRect(Rect(0, 140, 300, 60), Color(0.35, 0.65, 0.35));
        ctx.drawText(i == 0 ? "照片一" : "照片二", Rect(0, 70, 300, 40), Font::boldSystemFont(28),
            Color::white(), TextAlignment::Center);
        const std::string path = AppPaths::tmp() + "/shot" + std::to_string(i) + ".png";
        // Binary mode keeps the PNG bytes unchanged on platforms that translate line ends. The
        // stream closes at the end of each round, so both files are complete before the gallery
        // opens them.
        std::ofstream out(path, std::ios::binary);
        // Held in a variable so that the bytes stay alive while they are written.
        const auto png = ctx.image()->pngData();
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        album->paths.push_back(path);
    }
    auto gallery = std::make_shared<PhotoGalleryViewController>(album);
    // Wrapped directly and not through inNavigation, so the gallery keeps its own title and its
    // own extended edges.
    auto window = UiDriver::showInWindow(std::make_shared<NavigationController>(gallery));
    shoot(*window, "uikit-09-gallery.png");
}

} // namespace
