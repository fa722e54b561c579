// The shared cells as a person sees and uses them: menu entries with red
// points, checkable rows, expanding group rows, chat group headers, the nib
// cell base and contact row, the bordered choice button and the score cells.
#include "support/UiDriver.h"

#include "widgets/BorderBtn.h"
#include "widgets/FileItemTableCell.h"
#include "widgets/FoldingTableViewCell.h"
#include "widgets/HeadView.h"
#include "widgets/HomeViewCell.h"
#include "widgets/LPFriendCell.h"
#include "widgets/MenuEntry.h"
#include "widgets/QLNTitleView1.h"
#include "widgets/QLNTitleView3.h"

#include "clients/chat/IMClientGroupItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace hs;
using namespace platform;

namespace {

// GoogleTest builds a new fixture for each test, so no view carries over. The order of the members
// matters: driver's initializer puts screen in a window, so screen must be declared, and thereby
// constructed, first.
class CellsTest : public ::testing::Test {
protected:
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    UiDriver driver{UiDriver::showInWindow(screen)};
};

TEST_F(CellsTest, MenuEntryRowsShowIconTitleAndRedPoint)
{
    auto cell = std::make_shared<HomeViewCell>(TableViewCellStyle::Default, "cell");
    cell->configCell(
        MenuEntry::fromDict(Json{{"icon", "main_tab_home_act_nor.png"}, {"name", "通知"}, {"type", 3}}));
    EXPECT_EQ(cell->imageV()->imageName(), "main_tab_home_act_nor.png");
    EXPECT_EQ(cell->titleView()->text(), "通知");
    EXPECT_EQ(cell->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(cell->redimage()->frame(), Rect(48, 5, 15, 15));
    // The number label is a child of the red point, so it moves and hides together with it.
    // superview() gives a raw pointer, hence the get().
    EXPECT_EQ(cell->numLabel()->superview(), cell->redimage().get());

    // Configuring the same cell a second time stands for a reused row: an entry without icon or
    // name must clear the earlier picture and title instead of leaving them.
    cell->configCell(MenuEntry::fromDict(Json::object()));
    EXPECT_EQ(cell->imageV()->image(), nullptr);
    EXPECT_EQ(cell->titleView()->text(), "");
    EXPECT_EQ(MenuEntry::fromDict(Json{{"name", "x"}, {"type", 3}}).dict["type"], 3);
}

// Follows one row through its editing states: checked before editing, entering, toggling, entering
// again while already in, leaving and coming back. Each step depends on the state the previous one
// left, so the order of the blocks matters.
TEST_F(CellsTest, ACheckableRowTicksOnlyInEditingAndForgetsOnLeaving)
{
    auto cellPtr = std::make_shared<FileItemTableCell>(TableViewCellStyle::Subtitle, "file");
    FileItemTableCell& cell = *cellPtr;
    cell.setFrame(Rect(0, 0, 320, 50));
    cell.setChecked(true); // outside editing: only the flag
    EXPECT_TRUE(cell.isChecked());
    EXPECT_EQ(cell.backgroundView(), nullptr);
    EXPECT_EQ(cell.checkImageView(), nullptr);

    // Entering editing creates the mark, and it shows the flag set beforehand: "Selected.png"
    // rather than the unchecked picture.
    cell.setEditing(true, true);
    ASSERT_NE(cell.checkImageView(), nullptr);
    EXPECT_EQ(cell.checkImageView()->imageName(), "Selected.png");
    EXPECT_EQ(cell.backgroundView()->backgroundColor(), Color::rgb255(223, 230, 250));
    // The mark is centred vertically: half of the 50-point row height is 25.
    EXPECT_EQ(cell.checkImageView()->center(), (Point{20.5, 25}));
    EXPECT_EQ(cell.checkImageView()->alpha(), 1);
    // The texts move right of the mark and still end inside the row.
    cell.layoutIfNeeded();
    // Both labels are converted from their own coordinates into the cell's, so the comparison with
    // the mark holds whatever view they are nested in. textLabel() returns a reference and
    // detailTextLabel() a pointer, hence the address-of on the first only.
    for (const Label* label : {&cell.textLabel(), cell.detailTextLabel()}) {
        const Rect inRow = label->convertRectToView(label->bounds(), &cell);
        EXPECT_GE(inRow.x(), cell.checkImageView()->frame().maxX()) << label->text();
        EXPECT_LE(inRow.maxX(), cell.bounds().width()) << label->text();
    }
    cell.setChecked(false);
    EXPECT_EQ(cell.checkImageView()->imageName(), "Unselected.png");
    EXPECT_EQ(cell.backgroundView()->backgroundColor(), Color::white());
    cell.setChecked(true);
    // Keeps the view itself, so that the later checks compare identity and would notice a mark
    // that was replaced by an equal one.
    auto check = cell.checkImageView();
    cell.setEditing(true, false); // same state: nothing
    EXPECT_EQ(cell.checkImageView(), check);
    EXPECT_TRUE(cell.isChecked());

    // Leaving editing drops the flag and the background, while the mark stays in existence,
    // transparent and parked left of the row's edge.
    cell.setEditing(false, false);
    EXPECT_FALSE(cell.isChecked());
    EXPECT_EQ(cell.backgroundView(), nullptr);
    EXPECT_EQ(cell.checkImageView()->alpha(), 0);
    EXPECT_LT(cell.checkImageView()->center().x, 0);
    // The flag was forgotten on leaving, so the kept mark comes back with the unchecked picture.
    cell.setEditing(true, false);
    EXPECT_EQ(cell.checkImageView(), check); // kept
    EXPECT_EQ(check->imageName(), "Unselected.png");
}

TEST_F(CellsTest, AGroupRowTurnsItsTriangleAndKeepsOneIndicator)
{
    auto cellPtr = std::make_shared<FoldingTableViewCell>();
    FoldingTableViewCell& cell = *cellPtr;
    EXPECT_FALSE(cell.isExpandable());
    EXPECT_FALSE(cell.isExpanded());
    EXPECT_EQ(cell.frontSanjiaoImageVC()->imageName(), "blackright.png");
    // Taken at the cell's initial width, for comparison after the cell has been widened.
    const double countX = cell.rightTitleLabel()->frame().x();
    // The count is placed from the right edge: 55 points in and 40 wide leaves a margin of 15. In
    // a 320-point cell it would span 265 to 305.
    EXPECT_EQ(cell.rightTitleLabel()->frame(), Rect(cell.bounds().width() - 55, 8, 40, 30));
    cell.setIsExpanded(true);
    EXPECT_EQ(cell.frontSanjiaoImageVC()->imageName(), "blackdown.png");
    cell.setIsExpanded(false);
    EXPECT_EQ(cell.frontSanjiaoImageVC()->imageName(), "blackright.png");

    // Widening the cell does not move the count: its x stays as worked out from the initial width,
    // not 600 - 55 = 545.
    cell.setFrame(Rect(0, 0, 600, 44));
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.rightTitleLabel()->frame().x(), countX);

    cell.setIsExpanded(true);
    // setNeedsLayout() marks the cell dirty each time, as layoutIfNeeded() would otherwise have
    // nothing to do. An indicator added on every pass without a check would pile up to three here.
    for (int i = 0; i < 3; ++i) {
        cell.setNeedsLayout();
        cell.layoutIfNeeded();
    }
    // Indicators are recognised by their tag; each comparison adds 0 or 1 to the sum.
    int indicators = 0;
    for (const auto& view : cell.contentView()->subviews())
        indicators += view->tag() == FoldingTableViewCell::kIndicatorTag;
    EXPECT_EQ(indicators, 1);
    EXPECT_EQ(
        FoldingTableViewCell::expandableView()->currentBackgroundImage()->name(), "expandableImage.png");
}

// Counts the header's reports, which shows separately whether the delegate was told and whether
// the group's flag flipped.
struct GroupListOwner : HeadViewDelegate {
    int clicks = 0;
    void clickHeadView() override { ++clicks; }
};

// The header and the test share one group object, so a tap on the header is visible through
// group->isOpened(). The opened state lives in the group, not in the header.
TEST_F(CellsTest, AGroupHeaderOpensAndClosesItsGroup)
{
    auto group = std::make_shared<IMClientGroupItem>();
    group->name = "三年级2班家长群";
    auto tablePtr = std::make_shared<TableView>();
    TableView& table = *tablePtr;
    auto header = HeadView::headViewWithTableView(table);
    EXPECT_EQ(header->reuseIdentifier(), "header");
    header->setFriendGroup(group);
    EXPECT_EQ(header->numLabel()->text(), "0");
    for (const char* id : {"11", "12", "13"}) {
        IMClientMember member;
        member.userid = id;
        group->memberList.push_back(member);
    }
    // The group is set again after its members were added, and the count is read after that: "0"
    // for the empty list, then "3".
    header->setFriendGroup(group);
    EXPECT_EQ(header->numLabel()->text(), "3");
    EXPECT_EQ(header->bgButton()->currentTitle(), "三年级2班家长群");

    auto owner = std::make_shared<GroupListOwner>();
    header->setDelegate(owner);
    header->setFrame(Rect(0, 0, 320, 40));
    screen->view()->addSubview(header);
    driver.layout();
    // In the 320-point header the count ends at 250 + 60 = 310, 10 points short of the right edge.
    EXPECT_EQ(header->numLabel()->frame(), Rect(250, 0, 60, 40));
    ASSERT_TRUE(driver.tap(*header->bgButton()));
    EXPECT_TRUE(group->isOpened());
    EXPECT_EQ(owner->clicks, 1);
    // The list reloads: a fresh header shows the arrow turned down.
    header->removeFromSuperview();
    screen->view()->addSubview(header);
    // For a rotation, b is the sine of the angle, so 1 means a quarter turn. The tolerance absorbs
    // floating-point rounding.
    EXPECT_NEAR(header->bgButton()->imageView()->transform().b, 1, 1e-9);
    // The second tap closes the group, and after the header is put back its arrow has no rotation
    // left.
    ASSERT_TRUE(driver.tap(*header->bgButton()));
    header->removeFromSuperview();
    screen->view()->addSubview(header);
    EXPECT_FALSE(group->isOpened());
    EXPECT_TRUE(header->bgButton()->imageView()->transform().isIdentity());

    header->setDelegate({}); // without a delegate the flag still flips
    ASSERT_TRUE(driver.tap(*header->bgButton()));
    EXPECT_TRUE(group->isOpened());
    // Still 2, from the two taps made while the owner was attached.
    EXPECT_EQ(owner->clicks, 2);
}

// Counts its resets, so a test can tell whether a cell went through reset(). The inherited
// constructors let the cell factory templates build it like any other cell.
class StatusCell : public LPBaseCell {
public:
    using LPBaseCell::LPBaseCell;
    int resets = 0;
    void reset() override { ++resets; }
};

// Records each call as its kind plus the cell's row, so one comparison checks which button
// reported, for which row and in what order.
struct ContactOwner : LPFriendCellDelegate {
    std::vector<std::string> calls;
    void lpCellDidtelClicked(LPFriendCell& cell) override
    {
        calls.push_back("tel" + std::to_string(cell.lpCellIndexPath.row));
    }
    void lpCellDidmailClicked(LPFriendCell& cell) override
    {
        calls.push_back("sms" + std::to_string(cell.lpCellIndexPath.row));
    }
};

// A cell type's identifier and nib name are both its plain class name, while a cell made by style
// is identified by the style's name. The second half sends taps on a contact row through to its
// delegate.
TEST_F(CellsTest, NibCellsAreNamedAfterTheirClassAndResetOnReuse)
{
    EXPECT_EQ(LPBaseCell::cellIdentifier<LPFriendCell>(), "LPFriendCell");
    EXPECT_EQ(LPBaseCell::nibName<StatusCell>(), "StatusCell");
    EXPECT_EQ(LPBaseCell::styleIdentifier(TableViewCellStyle::Subtitle), "UITableViewCellStyleSubtitle");

    auto tablePtr = std::make_shared<TableView>(Rect(0, 0, 320, 400));
    TableView& table = *tablePtr;
    auto fresh = LPBaseCell::cellForTableView<StatusCell>(table, LPBaseCell::nib<StatusCell>());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->reuseIdentifier(), "StatusCell");
    // A newly made cell has not been reset; the count is still at its initial 0.
    EXPECT_EQ(fresh->resets, 0);
    // This overload takes a style instead of a nib, so the reuse identifier comes from the style
    // and not from StatusCell.
    auto subtitle = LPBaseCell::cellForTableView<StatusCell>(table, TableViewCellStyle::Subtitle);
    EXPECT_EQ(subtitle->reuseIdentifier(), "UITableViewCellStyleSubtitle");
    EXPECT_EQ(subtitle->style(), TableViewCellStyle::Subtitle);

    auto contact = LPBaseCell::cellForTableView<LPFriendCell>(table, LPBaseCell::nib<LPFriendCell>());
    ASSERT_NE(contact, nullptr);
    auto owner = std::make_shared<ContactOwner>();
    contact->setDelegate(owner);
    // Section 0, row 6: the owner reads the row back from the cell, which gives "tel6" and "sms6".
    contact->lpCellIndexPath = IndexPath{0, 6};
    contact->nameLabel()->setText("李明");
    screen->view()->addSubview(contact);
    driver.layout();
    // The driver finds the button by its visible text, so the cell has to be on the screen and
    // laid out before this.
    ASSERT_TRUE(driver.tap("电话"));
    ASSERT_TRUE(driver.tap("短信"));
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"tel6", "sms6"}));
    // Without a delegate the tap still lands on the button, but nothing more is recorded.
    contact->setDelegate({});
    ASSERT_TRUE(driver.tap("电话"));
    EXPECT_EQ(owner->calls.size(), 2u);
}

TEST_F(CellsTest, TheChoiceButtonShowsItsOwnLabel)
{
    auto buttonPtr = std::make_shared<BorderBtn>(Rect(0, 0, 200, 30));
    BorderBtn& button = *buttonPtr;
    button.setTitle("请选择");
    button.titleLabel()->setFont(Font::systemFont(13));
    button.layoutIfNeeded();
    // Called by hand because the button is made in code, not loaded from a nib. Title and font are
    // set before it, and the button's own label is then expected to show both.
    button.awakeFromNib();
    // The label starts 10 points in and ends at 180, leaving 20 of the 200 points free at the
    // right.
    EXPECT_EQ(button.textLabel()->frame(), Rect(10, 0, 170, 30));
    EXPECT_EQ(button.textLabel()->text(), "请选择");
    EXPECT_EQ(button.textLabel()->font(), Font::systemFont(13));
    EXPECT_EQ(button.layer().borderWidth, 0.5);
    EXPECT_EQ(button.layer().cornerRadius, 3);
    // An empty text clears the label but leaves its frame as it was.
    button.setTitleText("");
    EXPECT_EQ(button.textLabel()->text(), "");
    EXPECT_EQ(button.textLabel()->frame(), Rect(10, 0, 170, 30));
}

// Serves both kinds of score cell with one event list, so the order of events across the two is
// checked as well. The coordinates are cast to int because std::to_string on a double would write
// "2.000000" instead of "2".
struct ScoreOwner : QLNTitleView1Delegate, QLNTitleView3Delegate {
    std::vector<std::string> events;
    void textNameTouch(QLNTitleView1& view, TextField& field) override
    {
        events.push_back("name " + std::to_string(int(view.point.y)) + " " + field.text());
    }
    void textNameDelete(QLNTitleView1& view) override
    {
        events.push_back("delete " + std::to_string(int(view.point.y)));
    }
    void textScoreTouch(QLNTitleView3& view, TextField& field) override
    {
        events.push_back("score " + std::to_string(int(view.point.x)) + ","
            + std::to_string(int(view.point.y)) + " " + field.text());
    }
};

// The cells carry a grid position in point, which the owner uses to tell them apart: the subject
// is at row 2, the score at column 3 of the same row.
TEST_F(CellsTest, ScoreCellsReportWhenEditingEnds)
{
    auto owner = std::make_shared<ScoreOwner>();
    auto subject = std::make_shared<QLNTitleView1>(Rect(70, 0, 50, 60));
    subject->point = Point{0, 2};
    subject->setDelegate(std::static_pointer_cast<QLNTitleView1Delegate>(owner));
    auto score = std::make_shared<QLNTitleView3>(Rect(70, 60, 50, 40));
    score->point = Point{3, 2};
    score->setDelegate(std::static_pointer_cast<QLNTitleView3Delegate>(owner));
    screen->view()->addSubview(subject);
    screen->view()->addSubview(score);
    driver.layout();
    // The separators lie just inside the cells: the bottom line at 60 - 1 = 59, the right-hand
    // line at 50 - 1 = 49.
    EXPECT_EQ(subject->line1()->frame(), Rect(0, 59, 50, 1));
    EXPECT_EQ(score->line2()->frame(), Rect(49, 0, 1, 40));
    EXPECT_EQ(score->countTextField()->keyboardTraits().keyboardType, KeyboardType::DecimalPad);

    // Return ends editing, and that triggers the report. The field is empty, so the event is "name
    // 2 " with a trailing space.
    subject->kemuTextField()->becomeFirstResponder();
    Keyboard::sharedKeyboard().pressReturn(); // unchanged and empty: reported all the same
    // The typed text is reported once, when Return is pressed, and not per key: there is a single
    // "score 3,2 92.5".
    score->countTextField()->becomeFirstResponder();
    Keyboard::sharedKeyboard().type("92.5");
    Keyboard::sharedKeyboard().pressReturn();
    ASSERT_TRUE(driver.tap(*subject->kemuButton()));
    EXPECT_EQ(owner->events, (std::vector<std::string>{"name 2 ", "score 3,2 92.5", "delete 2"}));
    EXPECT_EQ(screen->view()->subviews().size(), 2u); // the cell removes nothing itself
}

} // namespace
