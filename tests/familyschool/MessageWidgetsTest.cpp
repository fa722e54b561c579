// The message menu and the recipient cell as a person sees them, and as drawn
// (messaging-*.png in the build's screenshots folder).
#include "clients/familyschool/ContactItem.h"
#include "familyschool/ContactTableCell.h"
#include "familyschool/CustomMenuItem.h"

#include "support/BuildPaths.h"
#include "support/LayoutHolds.h"
#include "support/ScreenTest.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

using namespace hs;
using namespace platform;

namespace {

class WidgetMenuRecorder : public CustomMenuItemDelegate {
public:
    void pressBtn(int index) override { pressed.push_back(index); }
    std::vector<int> pressed;
};

// A screen showing the menu under its bar, as the boxes drop it.
class WidgetMenuScreen : public ViewController {
public:
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        setEdgesForExtendedLayout(RectEdge::None);
        view()->setBackgroundColor(Color::white(0.95));
        menu = CustomMenuItem::loadFromNib(Point{184, 0});
        view()->addSubview(menu);
    }
    std::shared_ptr<CustomMenuItem> menu;
};

// A plain table of recipient cells, filled as the picker fills them.
class WidgetContactList : public ViewController, public TableViewDataSource {
public:
    explicit WidgetContactList(std::vector<std::shared_ptr<ContactItem>> items) : items(std::move(items)) { }
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        setEdgesForExtendedLayout(RectEdge::None);
        setTitle("选取联系人");
        table = std::make_shared<TableView>(view()->bounds());
        table->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        table->setRowHeight(ContactTableCell::kHeight);
        table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        table->setDataSource(sharedAs<WidgetContactList>());
        view()->addSubview(table);
    }
    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(items.size()); }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView& tableView, const IndexPath& path) override
    {
        const auto& item = items[path.row];
        const std::string identifier = ContactTableCell::reuseIdentifierFor(*item);
        auto cell = std::dynamic_pointer_cast<ContactTableCell>(
            tableView.dequeueReusableCellWithIdentifier(identifier));
        if (!cell)
            cell = std::make_shared<ContactTableCell>(TableViewCellStyle::Default, identifier);
        cell->setItem(item);
        cell->freshViewLayout();
        return cell;
    }
    std::vector<std::shared_ptr<ContactItem>> items;
    std::shared_ptr<TableView> table;
};

std::shared_ptr<ContactItem> widgetContact(
    const std::string& name, const std::string& id, const std::string& status)
{
    auto item = std::make_shared<ContactItem>();
    item->title = name;
    item->Id = id;
    item->order_status = status;
    return item;
}

class MessageWidgetsTest : public ScreenTest {
protected:
    // The window as drawn at scale 2, kept under <build>/screenshots; the
    // layout check finds nothing in it.
    ViewRenderer::Pixels shoot(const std::string& name)
    {
        const std::filesystem::path folder = testsupport::screenshotDirectory();
        const std::string path = (folder / ("messaging-" + name + ".png")).string();
        ui().layout();
        EXPECT_TRUE(ViewRenderer::writePNG(*window, path, 2)) << path;
        EXPECT_TRUE(layoutHolds(*window)) << name;
        return ViewRenderer::renderPixels(*window, 2);
    }

    // The colour (red, green, blue) drawn at a window point.
    static std::array<int, 3> colourAt(const ViewRenderer::Pixels& pixels, Point p)
    {
        const auto v = pixels.argb[static_cast<size_t>(std::lround(p.y * 2) * pixels.width + std::lround(p.x * 2))];
        return {int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
    }

    // How many pixels of a view's rectangle (in the window) pass `test`.
    int countIn(const ViewRenderer::Pixels& pixels, const View& view,
        const std::function<bool(const std::array<int, 3>&)>& test) const
    {
        const Rect r = view.convertRectToView(view.bounds(), nullptr);
        int count = 0;
        for (double y = r.y(); y < r.maxY(); y += 0.5)
            for (double x = r.x(); x < r.maxX(); x += 0.5)
                count += test(colourAt(pixels, {x, y}));
        return count;
    }

    static bool bright(const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
    static bool dark(const std::array<int, 3>& c) { return c[0] < 120 && c[1] < 120 && c[2] < 120; }

    std::shared_ptr<WidgetMenuScreen> showMenu(const std::string& userType, const std::string& smstitle)
    {
        UserDefaults::standard().setString("type", userType);
        UserDefaults::standard().setString("smstitle", smstitle);
        auto screen = std::make_shared<WidgetMenuScreen>();
        screen->setTitle(smstitle);
        show(screen);
        return screen;
    }

    std::shared_ptr<ContactTableCell> cellShowing(const std::string& name)
    {
        for (const auto& cell : ui().allOfType<ContactTableCell>())
            if (cell->nameLabel()->text() == name)
                return cell;
        return nullptr;
    }
};

TEST_F(MessageWidgetsTest, MenuRowsFollowUserTypeAndBox)
{
    struct Case {
        const char* type;
        const char* title;
        std::vector<std::string> rows; // top to bottom, as shown
        std::vector<int> reported;
    };
    const Case cases[] = {
        {"1", "家长回音", {"收件箱", "发件箱"}, {1, 2}},
        {"1", "家校互动", {"写信息", "收件箱", "发件箱"}, {0, 1, 2}},
        {"3", "家长回音", {"写信息", "收件箱", "发件箱"}, {0, 1, 2}},
        {"2", "办公短信", {"写信息", "收件箱", "发件箱"}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.title);
        auto screen = showMenu(c.type, c.title);
        auto recorder = std::make_shared<WidgetMenuRecorder>();
        screen->menu->setDelegate(recorder);
        UiDriver ui = this->ui();
        const double rows = static_cast<double>(c.rows.size());
        EXPECT_EQ(
            screen->menu->frame(), Rect(184, 0, CustomMenuItem::kWidth, rows * CustomMenuItem::kRowHeight));
        EXPECT_EQ(ui.shows("写信息"), c.rows.size() == 3);
        const double top = ui.visibleRect(*screen->menu).y();
        for (size_t i = 0; i < c.rows.size(); ++i) {
            auto label = ui.find(c.rows[i]);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(ui.visibleRect(*label).y(), top + static_cast<double>(i) * CustomMenuItem::kRowHeight)
                << c.rows[i];
            EXPECT_TRUE(ui.tap(c.rows[i]));
        }
        EXPECT_EQ(recorder->pressed, c.reported);
    }
}

TEST_F(MessageWidgetsTest, EveryMenuRowShowsAPictureOfItsOwn)
{
    auto menu = CustomMenuItem::loadFromNib();
    std::set<std::string> names;
    for (const auto& icon : {menu->sendmsgImage(), menu->receiveBoxImage(), menu->sendBoxImage()}) {
        ASSERT_TRUE(icon->image()) << "a missing picture";
        const platform::Size size = icon->image()->size();
        // A square picture in its square place (a button face squeezed in shows as a plain tile).
        EXPECT_EQ(size.width, size.height) << icon->image()->name();
        names.insert(icon->image()->name());
    }
    EXPECT_EQ(names.size(), 3u);
}

TEST_F(MessageWidgetsTest, MenuWithoutDelegateIgnoresItsButtons)
{
    auto screen = showMenu("3", "家校互动");
    UiDriver ui = this->ui();
    EXPECT_TRUE(ui.tap("写信息"));
    auto recorder = std::make_shared<WidgetMenuRecorder>();
    screen->menu->setDelegate(recorder);
    recorder.reset(); // a delegate that has gone is no delegate
    EXPECT_TRUE(ui.tap("发件箱"));
    EXPECT_TRUE(ui.shows("写信息"));
}

TEST_F(MessageWidgetsTest, ContactRowsShowTheirItem)
{
    struct Case {
        const char* name;
        const char* status;
        bool white;
    };
    const Case cases[] = {{"王小明", "0", true}, {"李华", "1", false}, {"赵雷", "", false}};
    std::vector<std::shared_ptr<ContactItem>> items;
    for (const Case& c : cases)
        items.push_back(widgetContact(c.name, std::string("id-") + c.name, c.status));
    auto screen = std::make_shared<WidgetContactList>(items);
    show(screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = cellShowing(c.name);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), std::string("ContactTableCell") + "id-" + c.name);
        EXPECT_EQ(cell->contentView()->backgroundColor() == Color::white(), c.white);
        EXPECT_EQ(cell->rightImageView()->image()->name(), "contact_unselected");
        EXPECT_EQ(cell->picImageView()->image()->name(), "avatar_4.png");
        EXPECT_EQ(cell->picImageView()->frame(), Rect(15, 5, 29, 29));
        EXPECT_EQ(cell->lineview()->frame(), Rect(0, 39, 320, 0.5));
    }

    // Choosing and un-choosing changes only the mark.
    auto cell = cellShowing("李华");
    for (bool checked : {true, false}) {
        items[1]->isChecked = checked;
        screen->table->reloadData();
        cell = cellShowing("李华");
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(
            cell->rightImageView()->image()->name(), checked ? "contact_selected" : "contact_unselected");
        EXPECT_EQ(cell->nameLabel()->text(), "李华");
        EXPECT_NE(cell->contentView()->backgroundColor(), Color::white());
    }
}

// The menu as the boxes drop it and the recipient rows, drawn: each shown row of
// the menu writes its white title on the dark menu (a teacher's replies box has
// no write row), a chosen recipient's mark is drawn otherwise than the others',
// a recipient without the service stands on grey, and a long name ends before
// the mark.
TEST_F(MessageWidgetsTest, TheMenuAndTheRecipientRowsAsDrawn)
{
    struct MenuCase {
        const char* type;
        const char* box;
        const char* shot;
        bool writeRow;
    };
    for (const MenuCase& c : {MenuCase{"3", "家校互动", "menu-three-rows", true},
             MenuCase{"1", "家长回音", "menu-replies-box", false}}) {
        SCOPED_TRACE(c.shot);
        auto screen = showMenu(c.type, c.box);
        const auto pixels = shoot(c.shot);
        const auto& menu = *screen->menu;
        const Rect inWindow = menu.convertRectToView(menu.bounds(), nullptr);
        const auto ground = colourAt(pixels, {inWindow.maxX() - 4, inWindow.y() + 6});
        EXPECT_TRUE(dark(ground)) << "the menu's ground: " << ground[0] << "," << ground[1] << "," << ground[2];
        EXPECT_EQ(menu.sendmsgLabel()->isHidden(), !c.writeRow);
        for (const auto& label : {menu.sendmsgLabel(), menu.receiveBoxLabel(), menu.sendBoxLabel()}) {
            if (label->isHidden())
                continue;
            SCOPED_TRACE(label->text());
            EXPECT_GT(countIn(pixels, *label, bright), 40) << "the title is written";
        }
    }

    auto chosen = widgetContact("王小明", "4001", "0");
    chosen->isChecked = true;
    const std::string longName = "一个名字很长很长很长很长很长很长很长很长的家长";
    show(std::make_shared<WidgetContactList>(std::vector<std::shared_ptr<ContactItem>>{chosen,
        widgetContact("李华", "4002", "0"), widgetContact("赵雷（未开通）", "4003", "1"),
        widgetContact(longName, "4004", "0")}));
    const auto pixels = shoot("contact-cells");
    auto mark = [&](const std::string& name) {
        std::vector<std::array<int, 3>> drawn;
        const auto& view = *cellShowing(name)->rightImageView();
        const Rect r = view.convertRectToView(view.bounds(), nullptr);
        for (double y = r.y(); y < r.maxY(); y += 0.5)
            for (double x = r.x(); x < r.maxX(); x += 0.5)
                drawn.push_back(colourAt(pixels, {x, y}));
        return drawn;
    };
    ASSERT_NE(cellShowing("王小明"), nullptr);
    EXPECT_NE(mark("王小明"), mark("李华")) << "the chosen mark looks like the others";
    EXPECT_EQ(mark("李华"), mark(longName));
    const auto groundOf = [&](const std::string& name) {
        const auto& cell = *cellShowing(name);
        const Rect r = cell.convertRectToView(cell.bounds(), nullptr);
        return colourAt(pixels, {r.x() + 270, r.y() + 8});
    };
    EXPECT_EQ(groundOf("李华"), (std::array<int, 3>{255, 255, 255}));
    EXPECT_LT(groundOf("赵雷（未开通）")[0], 245) << "a recipient without the service stands on grey";
    // The long name stops inside its label, short of the mark.
    const auto& longRow = *cellShowing(longName);
    const Rect label = longRow.nameLabel()->convertRectToView(longRow.nameLabel()->bounds(), nullptr);
    for (double x = label.maxX() + 1; x < label.maxX() + 14; x += 0.5)
        for (double y = label.y() + 8; y < label.maxY() - 8; y += 0.5)
            ASSERT_FALSE(dark(colourAt(pixels, {x, y}))) << "the name runs on at x " << x;
}

} // namespace
