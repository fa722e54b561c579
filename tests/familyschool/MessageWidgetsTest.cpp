// The message menu and the recipient cell as a person sees them, and their
// screenshots (messaging-*.png in the build's screenshots folder, to be
// checked by eye).
#include "clients/familyschool/ContactItem.h"
#include "familyschool/ContactTableCell.h"
#include "familyschool/CustomMenuItem.h"

#include "support/ScreenTest.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    void shoot(const std::string& name)
    {
        const auto folder = std::filesystem::path(HS_BUILD_RESOURCE_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / ("messaging-" + name + ".png")).string();
        ui().layout();
        ASSERT_TRUE(ViewRenderer::writePNG(*window, path, 2)) << path;
        EXPECT_NE(Image::fromFile(path), nullptr);
    }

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

TEST_F(MessageWidgetsTest, Screenshots)
{
    showMenu("3", "家校互动");
    shoot("menu-three-rows");
    showMenu("1", "家长回音");
    shoot("menu-replies-box");

    auto chosen = widgetContact("王小明", "4001", "0");
    chosen->isChecked = true;
    show(std::make_shared<WidgetContactList>(std::vector<std::shared_ptr<ContactItem>>{chosen,
        widgetContact("李华", "4002", "0"), widgetContact("赵雷（未开通）", "4003", "1"),
        widgetContact("一个名字很长很长很长很长很长很长很长很长的家长", "4004", "0")}));
    shoot("contact-cells");
}

} // namespace
