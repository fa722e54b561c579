// The search display over a list, the switch with texts, the toolbar (also as
// a keyboard accessory), the badge and the photo gallery, driven through the
// window.
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"
#include "support/UiDriver.h"

#include "platform/foundation/AppPaths.h"
#include "platform/render/ImageContext.h"
#include "platform/ui/BadgeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/LabeledSwitch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoGalleryViewController.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Drives a search display, a labelled switch, a toolbar, a badge and a photo gallery, then reads
// back texts, frames and recorded callbacks. In the search test one screen is data source and
// delegate for two tables and tells them apart by the table passed in. Typed text goes through a
// filter that refills the list of matches, and the results table reads its rows from that list.
// Callbacks append to an event log, so the test can compare their order as a whole. The gallery
// test has a delegate that answers by index, with two local files and one picture from a loopback
// server.
struct FriendsScreen : ViewController,
                       TableViewDataSource,
                       TableViewDelegate,
                       SearchBarDelegate,
                       SearchDisplayDelegate {
    std::vector<std::string> names{"张三", "张小明", "李四"};
    std::vector<std::string> found;
    std::vector<std::string> events;
    std::shared_ptr<SearchBar> bar;
    std::shared_ptr<TableView> table;
    std::shared_ptr<SearchDisplayController> display;

    void viewDidLoad() override
    {
        table = std::make_shared<TableView>(Rect(0, 20, 320, 548));
        table->setDataSource(sharedAs<FriendsScreen>());
        table->setDelegate(sharedAs<FriendsScreen>());
        bar = std::make_shared<SearchBar>(Rect(0, 0, 320, 44));
        bar->setPlaceholder("联系人");
        bar->setDelegate(sharedAs<FriendsScreen>());
        // As the table's header the bar takes the top 44 points of a table that starts at 20, so
        // it ends at 64. The results list is expected to begin there.
        table->setTableHeaderView(bar);
        view()->addSubview(table);
        display = SearchDisplayController::make(bar, *this);
        display->setDelegate(sharedAs<FriendsScreen>());
        display->setSearchResultsDataSource(sharedAs<FriendsScreen>());
        display->setSearchResultsDelegate(sharedAs<FriendsScreen>());
    }
    // The null check covers calls that arrive before viewDidLoad has assigned display; they are
    // answered from the full list. The comparison is by address, so a table other than the results
    // table also gets the full list.
    bool isResults(TableView& t) const { return display && display->searchResultsTableView().get() == &t; }
    int numberOfRowsInSection(TableView& t, int) override
    {
        // The count must come from the same list the cell and selection methods read, because they
        // index it without a range check.
        return static_cast<int>(isResults(t) ? found.size() : names.size());
    }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override
    {
        auto cell = std::make_shared<TableViewCell>();
        // The prefix marks a row of the results table. Without it a check for 张三 could be met by
        // the plain list, which holds the same name.
        cell->textLabel().setText((isResults(t) ? "结果:" + found[ip.row] : names[ip.row]));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView& t, const IndexPath& ip) override
    {
        // The name is logged without the prefix, so a tap is recorded in the same form for both
        // tables.
        events.push_back("select " + (isResults(t) ? found[ip.row] : names[ip.row]));
    }
    bool shouldReloadTableForSearchString(SearchDisplayController&, const std::string& text) override
    {
        found.clear();
        // With 张 this keeps 张三 and 张小明 and drops 李四. The test for empty text is needed because
        // find("") succeeds at position 0 and would let each name through.
        for (auto& n : names)
            if (!text.empty() && n.find(text) != std::string::npos)
                found.push_back(n);
        // The matches have just changed, so the results table has to be read again.
        return true;
    }
    void searchDisplayControllerWillBeginSearch(SearchDisplayController&) override
    {
        events.push_back("begin");
    }
    void searchDisplayControllerDidEndSearch(SearchDisplayController&) override { events.push_back("end"); }
    void textDidChange(SearchBar&, const std::string& text) override { events.push_back("text " + text); }
};

TEST(SearchDisplay, ShowsResultsWhileThereIsTextAndHidesThemOnCancel)
{
    auto screen = std::make_shared<FriendsScreen>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    // display is filled in by viewDidLoad, so it can be dereferenced only after the screen has
    // been shown.
    auto& display = *screen->display;
    EXPECT_FALSE(display.isActive());

    ASSERT_TRUE(ui.tap(*screen->bar->searchField()));
    EXPECT_TRUE(display.isActive());
    EXPECT_FALSE(display.isShowingResults()); // no text yet: the list lies dimmed
    ASSERT_NE(screen->bar->cancelButton(), nullptr);

    Keyboard::sharedKeyboard().type("张");
    EXPECT_TRUE(display.isShowingResults());
    EXPECT_TRUE(ui.showing("结果:张三"));
    EXPECT_TRUE(ui.showing("结果:张小明"));
    EXPECT_TRUE(ui.notShowing("结果:李四"));
    const Rect area = display.searchResultsTableView()->frame();
    EXPECT_EQ(area.y(), 20 + 44); // right below the bar
    ASSERT_TRUE(ui.tap("结果:张小明"));

    // This removes the single character, which leaves empty text. The results go away but the
    // search goes on: the log below has no second "begin" when typing resumes.
    Keyboard::sharedKeyboard().deleteBackward();
    EXPECT_FALSE(display.isShowingResults());
    Keyboard::sharedKeyboard().type("李");
    EXPECT_TRUE(ui.showing("结果:李四"));

    ASSERT_TRUE(ui.tap(*screen->bar->cancelButton()));
    EXPECT_FALSE(display.isActive());
    EXPECT_FALSE(display.isShowingResults());
    // 李四 is still a row of the plain list; it is the prefixed row that must be gone.
    EXPECT_TRUE(ui.notShowing("结果:李四"));
    EXPECT_EQ(screen->bar->text(), "");
    // Deleting the character logs "text " with nothing after it. Cancelling also empties the
    // field, yet no such entry stands between "text 李" and "end", so that clearing is not reported
    // as a text change.
    EXPECT_EQ(screen->events,
        (std::vector<std::string>{"begin", "text 张", "select 张小明", "text ", "text 李", "end"}));
    // With the search over, the same tap reaches the plain table and the name comes from the full
    // list.
    ASSERT_TRUE(ui.tap("李四"));
    EXPECT_EQ(screen->events.back(), "select 李四");
}

TEST(LabeledSwitch, ShowsTheTextOfItsStateAndFlipsOnATap)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    // The width and height are given as zero; the control takes the fixed size of a Switch, which
    // is checked below.
    auto teacher = std::make_shared<LabeledSwitch>(Rect(200, 100, 0, 0));
    teacher->setOnText("是");
    teacher->setOffText("否");
    teacher->setOn(true);
    int changes = 0;
    // The handler is attached after the initial setOn, so the count covers the tap alone.
    teacher->addAction(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
    screen->view()->addSubview(teacher);
    EXPECT_EQ(teacher->frame().size, (Size{Switch::kWidth, Switch::kHeight}));
    EXPECT_TRUE(ui.showing("是"));
    EXPECT_TRUE(ui.notShowing("否"));
    ASSERT_TRUE(ui.tap(*teacher));
    EXPECT_FALSE(teacher->isOn());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(ui.showing("否"));
    EXPECT_TRUE(ui.notShowing("是"));
    EXPECT_EQ(teacher->displayText(), "否");
}

TEST(Toolbar, FlexibleSpacePushesItemsAndTapsTriggerThem)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    std::vector<std::string> pressed;
    auto bar = std::make_shared<Toolbar>(Rect(0, 0, 320, 30));
    auto cancel = BarButtonItem::withTitle(
        "取消", BarButtonItemStyle::Bordered, [&](BarButtonItem&) { pressed.push_back("取消"); });
    auto done = BarButtonItem::withTitle(
        "完成", BarButtonItemStyle::Done, [&](BarButtonItem&) { pressed.push_back("完成"); });
    // The flexible space takes up the width the two buttons leave. On a bar 320 wide that puts 取消
    // at the left margin and ends 完成 at 320 less the right margin.
    bar->setItems({cancel, BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace, {}), done});

    // As the accessory of a field: it rides on the keyboard.
    auto field = std::make_shared<TextField>(Rect(10, 100, 300, 30));
    field->setInputAccessoryView(bar);
    screen->view()->addSubview(field);
    ASSERT_TRUE(ui.tap(*field));
    ASSERT_TRUE(field->isFirstResponder());
    // The buttons' frames are read next, so the layout has to be brought up to date first.
    ui.layout();
    EXPECT_TRUE(ui.showing("完成"));
    const Rect left = bar->viewForItem(*cancel)->frame();
    const Rect right = bar->viewForItem(*done)->frame();
    EXPECT_EQ(left.x(), Toolbar::kEdgeMargin);
    EXPECT_DOUBLE_EQ(right.x() + right.width(), 320 - Toolbar::kEdgeMargin);
    EXPECT_LE(right.height(), 30);

    ASSERT_TRUE(ui.tap("完成"));
    ASSERT_TRUE(ui.tap("取消"));
    // The buttons are tapped in the opposite order to their places on the bar, so swapped handlers
    // would show up here.
    EXPECT_EQ(pressed, (std::vector<std::string>{"完成", "取消"}));
    done->setEnabled(false);
    // The same items are set again after the flag changes, and the button's view is looked up
    // afresh after layout instead of being kept from before.
    bar->setItems(bar->items());
    ui.layout();
    // The result of the tap is left unchecked, since what counts is that the handler has not run a
    // third time.
    ui.tap(*bar->viewForItem(*done));
    EXPECT_EQ(pressed.size(), 2u);
}

TEST(BadgeView, APillAsWideAsItsTextCentredInTheView)
{
    BadgeView badge(Rect(65, 5, 190, 20));
    badge.setBadgeColor(Color(0, 0, 0, 0.38));
    badge.setText("12-05 10:30");
    // The badge is in no window here, so the test asks for layout itself before it reads the pill.
    badge.layoutIfNeeded();
    const Rect pill = badge.badgeRect();
    EXPECT_GT(pill.width(), 2 * BadgeView::kMargin);
    EXPECT_LT(pill.width(), 190);
    // The centre is 190 / 2 = 95, which shows that the pill is measured in the badge's own
    // coordinates; the view's x of 65 plays no part.
    EXPECT_DOUBLE_EQ(pill.x() + pill.width() / 2, 95);
    EXPECT_EQ(pill.height(), 20);
    EXPECT_EQ(badge.displayText(), "12-05 10:30");
    badge.setText(std::string(200, '8'));
    // No layout call comes between the new text and this read, so the rectangle has to follow the
    // text at once.
    EXPECT_EQ(badge.badgeRect().width(), 190); // never wider than the view
}

struct Album : PhotoGalleryDelegate {
    std::vector<std::string> paths;
    int numberOfPhotosForPhotoGallery(PhotoGalleryViewController&) override
    {
        return static_cast<int>(paths.size());
    }
    PhotoSourceType sourceTypeForPhotoAtIndex(PhotoGalleryViewController&, int index) override
    {
        // This decides how an entry of paths is read: entries 0 and 1 are file paths and entry 2
        // is a web address. The test must add them in that order.
        return index == 2 ? PhotoSourceType::Network : PhotoSourceType::Local;
    }
    std::string filePathForPhotoSize(PhotoGalleryViewController&, PhotoSize, int index) override
    {
        return paths[index];
    }
    std::string urlForPhotoSize(PhotoGalleryViewController&, PhotoSize, int index) override
    {
        return paths[index];
    }
    std::string captionForPhotoAtIndex(PhotoGalleryViewController&, int index) override
    {
        // Indexes start at 0 and captions at 1, so index 0 gives 照片1.
        return "照片" + std::to_string(index + 1);
    }
};

TEST(PhotoGallery, PagesThroughItsPhotosAndCountsThemInTheTitle)
{
    auto album = std::make_shared<Album>();
    for (int i = 0; i < 2; ++i) {
        ImageContext context(Size{60, 40}, true, 1);
        context.fillRect(Rect(0, 0, 60, 40), i == 0 ? Color(1, 0, 0) : Color(0, 0, 1));
        const std::string path = AppPaths::tmp() + "/gallery" + std::to_string(i) + ".png";
        const auto png = context.image()->pngData();
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(png.data(), 1, png.size(), f);
        // Closing flushes the file, so the whole picture is on disk before the gallery opens it.
        std::fclose(f);
        album->paths.push_back(path);
    }
    // Declared before the gallery and the window, the server is destroyed after them.
    testsupport::LoopbackHttpServer server;
    server.route("GET", "/big/7.png", [](const auto&) {
        // Four bytes for each of 30 × 20 pixels make 2400. The width of 30 tells this picture from
        // the local ones, which are 60 wide.
        const auto png = Image::fromPixels(30, 20, std::vector<std::uint8_t>(30 * 20 * 4, 180))->pngData();
        return testsupport::LoopbackReply::text(std::string(png.begin(), png.end()), "image/png");
    });
    album->paths.push_back(server.url("/big/7.png"));
    auto gallery = std::make_shared<PhotoGalleryViewController>(album);
    auto nav = std::make_shared<NavigationController>(gallery);
    auto window = UiDriver::showInWindow(nav);
    UiDriver ui(window);

    EXPECT_EQ(ui.navigationTitle(), "1 / 3");
    EXPECT_TRUE(ui.showing("照片1"));
    ASSERT_NE(gallery->imageViewAt(0)->image(), nullptr);
    EXPECT_EQ(gallery->imageViewAt(0)->image()->pixelWidth(), 60);
    ASSERT_TRUE(ui.tap("›"));
    ui.finishAnimations();
    EXPECT_EQ(gallery->currentIndex(), 1);
    EXPECT_EQ(ui.navigationTitle(), "2 / 3");
    EXPECT_TRUE(ui.showing("照片2"));
    gallery->gotoImageByIndex(2);
    EXPECT_EQ(gallery->sources()[2], server.url("/big/7.png"));
    // The picture comes over HTTP and is not there when the page changes, so the main loop is run
    // until it arrives.
    ASSERT_TRUE(MainLoopWait::until([&] { return gallery->imageViewAt(2)->image() != nullptr; }));
    EXPECT_EQ(gallery->imageViewAt(2)->image()->pixelWidth(), 30);
    // Showing the third photo has cost a single request, although its address was known from the
    // start.
    EXPECT_EQ(server.requestCount(), 1u);
    gallery->gotoImageByIndex(7); // out of range: ignored
    EXPECT_EQ(gallery->currentIndex(), 2);
    ASSERT_TRUE(ui.tap("‹"));
    ui.finishAnimations();
    EXPECT_EQ(gallery->currentIndex(), 1);
    // The loader is shared beyond this test, so loads still under way are dropped here.
    RemoteImageLoader::sharedLoader().cancelAll();
}

} // namespace
