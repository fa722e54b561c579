// The multiple-selection list used as a person uses it: the group arrives by
// notification, rows are tapped, "确定" hands the ticked members back and the
// list closes itself.
#include "familyschool/MutableSelectViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/render/ViewRenderer.h"
#include "support/LayoutHolds.h"
#include "support/ScreenTest.h"
#include "widgets/FileItemTableCell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

using namespace hs;

using Selection = MutableSelectViewController::Selection;

namespace {

// Drives the member list through its real entry and exit: a group is posted as a notification,
// rows are tapped, and the answer comes back as another notification that the fixture records. The
// user type in the defaults decides whether there is a group row and whether ticks add up or move,
// so it is set before the list is made. Members with status "0" can be chosen; the others are
// refused and show their reason. Rows are read from the visible cells rather than from the list's
// data, and the last test compares rendered pixels.
ContactGroupMember msMember(
    const std::string& id, const std::string& name, const std::string& status, const std::string& reason = "")
{
    ContactGroupMember member;
    member.user_id = id;
    member.name = name;
    member.order_status = status;
    member.order_des = reason;
    return member;
}

// Three members: the middle one may not be chosen.
ContactGroupList msClass()
{
    // Posted in the order 李明, 王芳, 陈晨, which is not the order shown: the refused 王芳 moves to the
    // end. A test that expected the posted order would fail.
    ContactGroupList group;
    group.group_id = "g7";
    group.group_name = "三年级二班";
    group.group_members = {
        msMember("a1", "李明", "0"), msMember("b2", "王芳", "1", "未开通服务"), msMember("c3", "陈晨", "0")};
    return group;
}

class MultipleSelectionTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // Records each answer the list posts. posts and result live as long as the test, so a test
        // that opens the list more than once must reset or account for the count.
        finished_ = platform::NotificationCenter::defaultCenter().addObserver(
            MutableSelectViewController::kContactSelectFinish, [this](const platform::Notification& note) {
                ++posts;
                sender = note.sender;
                // The pointer form of any_cast gives null for an object of another type, so a
                // wrong payload raises posts but leaves result as it was.
                if (const auto* selection = std::any_cast<Selection>(&note.object))
                    result = *selection;
            });
    }

    // Presents the list in a navigation controller of its own over a host
    // screen, as its opener does, and posts the group to it.
    void open(const std::string& type, std::vector<std::string> selectedIds,
        const std::optional<ContactGroupList>& group = msClass())
    {
        platform::UserDefaults::standard().setString("type", type);
        host = std::make_shared<platform::ViewController>();
        show(host);
        list = std::make_shared<MutableSelectViewController>(std::move(selectedIds));
        // The list has to be up before the group is posted, because a notification reaches only
        // those already observing it.
        host->presentViewController(std::make_shared<platform::NavigationController>(list), false);
        ui().finishAnimations();
        if (group)
            platform::NotificationCenter::defaultCenter().post(
                MutableSelectViewController::kSendContactNotification, *group);
        // The list fills its rows after this delay, so reading them sooner would find none. With
        // std::nullopt nothing is posted and the list stays empty.
        ui().advance(MutableSelectViewController::kReloadDelay);
        ui().layout();
    }

    // The rows on screen from top to bottom: their text and whether they show a tick.
    std::vector<std::pair<std::string, bool>> rows() const
    {
        auto cells = ui().allOfType<FileItemTableCell>();
        // The order in which cells are found need not be their order on screen, so they are sorted
        // by their top edge.
        std::sort(cells.begin(), cells.end(), [this](const auto& a, const auto& b) {
            return ui().visibleRect(*a).origin.y < ui().visibleRect(*b).origin.y;
        });
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& cell : cells)
            out.emplace_back(cell->textLabel().text(), cell->isChecked());
        return out;
    }
    bool ticked(const std::string& name) const
    {
        // Matches the start of the text only, since a row goes on after the name with two spaces
        // and the reason, as in "王芳  未开通服务". An unknown name is recorded as a failure and returns
        // false, because ASSERT cannot be used in a function that returns a value.
        for (const auto& [text, checked] : rows())
            if (text.rfind(name, 0) == 0)
                return checked;
        ADD_FAILURE() << "no row " << name << "\n" << ui().dump();
        return false;
    }
    void tapRow(const std::string& name)
    {
        auto label = ui().findContaining(name);
        ASSERT_TRUE(label) << name << "\n" << ui().dump();
        ASSERT_TRUE(ui().tap(*label));
        ui().finishAnimations();
        ui().layout();
    }
    // Two entries are the screen underneath and the list presented over it; one entry means that
    // the list has closed.
    bool listIsUp() const { return ui().modalStack().size() == 2; }

    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<MutableSelectViewController> list;
    int posts = 0;
    const void* sender = nullptr;
    Selection result;

private:
    platform::ObserverToken finished_;
};

// The group row's first tick compares the preset ids with all members, refused ones included: two
// of three leave it clear, three of three tick it, in whatever order they are given. A refused
// member still shows a preset tick, as 王芳 does in the third case.
TEST_F(MultipleSelectionTest, TeacherSeesGroupRowThenChoosableMembersThenRefusedOnes)
{
    struct Case {
        std::vector<std::string> selected;
        bool group, li, chen, wang;
    };
    const std::vector<Case> cases = {
        {{}, false, false, false, false},
        {{"a1", "c3"}, false, true, true, false}, // two matches of three members
        {{"c3", "b2", "a1"}, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected.size());
        open("1", c.selected);
        EXPECT_EQ(ui().navigationTitle(), "选择联系人");
        const auto shown = rows();
        ASSERT_EQ(shown.size(), 4u) << ui().dump();
        // Each row is the name, two spaces and the reason, so a row without a reason ends in two
        // spaces.
        EXPECT_EQ(shown[0].first, "三年级二班(全选)  ");
        EXPECT_EQ(shown[1].first, "陈晨  ");
        EXPECT_EQ(shown[2].first, "李明  ");
        EXPECT_EQ(shown[3].first, "王芳  未开通服务");
        EXPECT_EQ(shown[0].second, c.group);
        EXPECT_EQ(shown[1].second, c.chen);
        EXPECT_EQ(shown[2].second, c.li);
        EXPECT_EQ(shown[3].second, c.wang);
        auto refused = std::dynamic_pointer_cast<platform::Label>(ui().findContaining("王芳"));
        auto choosable = std::dynamic_pointer_cast<platform::Label>(ui().findContaining("李明"));
        ASSERT_TRUE(refused && choosable);
        EXPECT_EQ(refused->textColor(), platform::Color::gray());
        EXPECT_EQ(choosable->textColor(), platform::Color::black());
    }

    // The same group posted again replaces the rows rather than adding to them,
    // and the top row's picture stays on the top row of the reused cells.
    platform::NotificationCenter::defaultCenter().post(
        MutableSelectViewController::kSendContactNotification, msClass());
    ui().layout();
    EXPECT_EQ(rows().size(), 4u);
    // Cells are reused when the rows are replaced, so a picture left on a cell that moved down
    // would make this count 2.
    size_t topPictures = 0;
    for (const auto& image : ui().allOfType<platform::ImageView>())
        topPictures += image->image() && image->image()->name() == "listtopditu.png" ? 1 : 0;
    EXPECT_EQ(topPictures, 1u);
}

TEST_F(MultipleSelectionTest, GroupRowTicksChoosableMembersAndConfirmHandsThemBack)
{
    // A user of no known type gets the group row too; it is never a recipient.
    for (const std::string type : {"1", ""}) {
        SCOPED_TRACE(type);
        // The observer counts across both rounds, so the second needs a fresh start for its check
        // of exactly one post.
        posts = 0;
        open(type, {});
        tapRow("三年级二班");
        EXPECT_TRUE(ticked("三年级二班"));
        EXPECT_TRUE(ticked("陈晨"));
        EXPECT_TRUE(ticked("李明"));
        // The group row ticks only members who can be chosen, so it can be ticked while 王芳 is not.
        EXPECT_FALSE(ticked("王芳"));

        ASSERT_TRUE(ui().tap("确定"));
        ui().finishAnimations();
        EXPECT_FALSE(listIsUp());
        ASSERT_EQ(posts, 1);
        EXPECT_EQ(sender, list.get());
        EXPECT_EQ(result.firstTitle, "陈晨");
        // The ids and titles follow the order shown, not the posted one, and match by position: c3
        // is 陈晨 and a1 is 李明. The group row adds no entry of its own.
        EXPECT_EQ(result.ids, (std::vector<std::string>{"c3", "a1"}));
        EXPECT_EQ(result.group_id, "g7");
        EXPECT_EQ(result.titles, (std::vector<std::string>{"陈晨", "李明"}));
    }
}

TEST_F(MultipleSelectionTest, UntickingMembersUnticksTheGroupRowOnlyWithTheLast)
{
    // Both choosable members are preset, yet the group row starts clear because that is two of
    // three members. The tap therefore ticks it rather than clearing it.
    open("1", {"a1", "c3"});
    tapRow("三年级二班"); // now every choosable member
    EXPECT_TRUE(ticked("三年级二班"));
    tapRow("陈晨");
    // The group row stays ticked while at least one member still is, so it does not mean that
    // everyone is chosen.
    EXPECT_TRUE(ticked("三年级二班"));
    EXPECT_TRUE(ticked("李明"));
    tapRow("李明");
    EXPECT_FALSE(ticked("三年级二班"));

    // Ticking the group row again and then unticking it clears every member.
    tapRow("三年级二班");
    tapRow("三年级二班");
    for (const auto& [text, checked] : rows())
        EXPECT_FALSE(checked) << text;
}

TEST_F(MultipleSelectionTest, RefusedMemberShowsItsReasonAndKeepsItsTick)
{
    for (const std::string type : {"1", "3"}) {
        SCOPED_TRACE(type);
        // The refused member is preset, which is the only way here to give him a tick. The tap
        // must show the reason and leave that tick alone, for a teacher and for a parent.
        open(type, {"b2"});
        EXPECT_TRUE(ticked("王芳"));
        tapRow("王芳");
        auto alert = ui().topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), "用户（王芳）:未开通服务");
        ASSERT_TRUE(ui().answerAlert("确定"));
        EXPECT_TRUE(ticked("王芳"));
        // Neither the preset tick nor the refused tap counts here.
        EXPECT_EQ(list->count_s(), 0);
    }
}

TEST_F(MultipleSelectionTest, ParentsTickMovesOnceTheParentHasTicked)
{
    open("3", {});
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 3u); // no group row for a parent
    EXPECT_EQ(shown[0].first, "陈晨  ");

    tapRow("李明");
    tapRow("陈晨");
    // A parent's own tick is single: ticking 陈晨 takes it away from 李明, so only c3 is handed back.
    EXPECT_FALSE(ticked("李明"));
    EXPECT_TRUE(ticked("陈晨"));
    ASSERT_TRUE(ui().tap("确定"));
    ASSERT_EQ(posts, 1);
    EXPECT_EQ(result.ids, (std::vector<std::string>{"c3"}));
    EXPECT_EQ(result.titles, (std::vector<std::string>{"陈晨"}));
    EXPECT_EQ(result.firstTitle, "陈晨");

    // A preset tick is not the parent's own: his first tap adds to it.
    open("3", {"a1"});
    tapRow("陈晨");
    // 李明 keeps the preset tick because the parent had ticked nobody himself before this tap.
    EXPECT_TRUE(ticked("李明"));
    EXPECT_TRUE(ticked("陈晨"));
}

TEST_F(MultipleSelectionTest, TeacherGroupWithoutMembersRefusesTapsAndHandsBackNothing)
{
    ContactGroupList empty = msClass();
    empty.group_members.clear();
    open("1", {}, empty);
    // The starting state is read rather than assumed, so the test requires only that the refused
    // tap does not change it.
    const bool before = ticked("三年级二班");
    tapRow("三年级二班");
    auto alert = ui().topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "没有可以选择的用户");
    ASSERT_TRUE(ui().answerAlert("确定"));
    EXPECT_EQ(ticked("三年级二班"), before);

    ASSERT_TRUE(ui().tap("确定"));
    // An empty choice is still an answer once a group has arrived: the group id comes back with
    // empty lists. Without a group nothing is posted at all, as the next test shows.
    ASSERT_EQ(posts, 1);
    EXPECT_EQ(result.group_id, "g7");
    EXPECT_TRUE(result.ids.empty());
    EXPECT_TRUE(result.titles.empty());
    EXPECT_EQ(result.firstTitle, "");
}

TEST_F(MultipleSelectionTest, ClosingWithoutAResultPostsNothing)
{
    // Back after ticking.
    open("1", {});
    tapRow("李明");
    ASSERT_TRUE(ui().tapId("backPage"));
    ui().finishAnimations();
    EXPECT_FALSE(listIsUp());

    // "确定" before any group arrived: there is no group to answer for.
    open("1", {}, std::nullopt);
    EXPECT_TRUE(rows().empty());
    ASSERT_TRUE(ui().tap("确定"));
    ui().finishAnimations();
    EXPECT_FALSE(listIsUp());
    // Covers both closings above, going back with a tick set and confirming without a group.
    EXPECT_EQ(posts, 0);

    // A group posted after the list has gone reaches nobody.
    platform::NotificationCenter::defaultCenter().post(
        MutableSelectViewController::kSendContactNotification, msClass());
    // The fixture still holds the closed list, so its items can be read. They are empty because it
    // never had a group and no longer listens for one.
    EXPECT_TRUE(list->items().empty());
}

// The list as drawn, with one member chosen before and one tapped: a ticked row
// stands on the chosen blue with its mark drawn otherwise than an unticked
// row's, an unticked one on white.
TEST_F(MultipleSelectionTest, TickedRowsAreDrawnChosen)
{
    // Two members are added so that a preset tick (李明), a tapped one (赵磊), a clear row (陈晨) and
    // refused rows appear in the same picture.
    ContactGroupList group = msClass();
    group.group_members.push_back(msMember("d4", "赵磊", "0"));
    group.group_members.push_back(msMember("e5", "孙悦", "2", "欠费停机"));
    platform::UserDefaults::standard().setString("skin_title", "iOS7NavBk1");
    open("1", {"a1"}, group);
    tapRow("赵磊");
    ui().finishAnimations();
    saveScreenshot("multiselect-teacher.png");
    EXPECT_TRUE(layoutHolds(*window));

    const auto pixels = platform::ViewRenderer::renderPixels(*window, 2);
    // Turns a point into a pixel at the scale of 2 used for rendering: point (10, 4) is column 20
    // of pixel row 8, or index 8 × width + 20. Each value is packed as ARGB, and the alpha byte is
    // dropped.
    const auto colourAt = [&](platform::Point p) {
        const auto v = pixels.argb[static_cast<size_t>(std::lround(p.y * 2) * pixels.width + std::lround(p.x * 2))];
        return std::array<int, 3>{int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
    };
    const auto cellOf = [&](const std::string& name) -> std::shared_ptr<FileItemTableCell> {
        for (const auto& cell : ui().allOfType<FileItemTableCell>())
            if (cell->textLabel().text().rfind(name, 0) == 0)
                return cell;
        return nullptr;
    };
    // Collects the mark's pixels row by row. A step of 0.5 points is one pixel at scale 2, so none
    // is skipped and two marks of equal size can be compared item by item.
    const auto markOf = [&](const FileItemTableCell& cell) {
        std::vector<std::array<int, 3>> drawn;
        const platform::Rect r = ui().visibleRect(*cell.checkImageView());
        for (double y = r.y(); y < r.maxY(); y += 0.5)
            for (double x = r.x(); x < r.maxX(); x += 0.5)
                drawn.push_back(colourAt({x, y}));
        return drawn;
    };
    struct Case {
        const char* name;
        bool ticked;
    };
    const std::array<int, 3> blue{223, 230, 250}, white{255, 255, 255};
    std::optional<std::vector<std::array<int, 3>>> tickedMark, plainMark;
    for (const Case& c : {Case{"李明", true}, Case{"赵磊", true}, Case{"陈晨", false}}) {
        SCOPED_TRACE(c.name);
        auto cell = cellOf(c.name);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->checkImageView(), nullptr);
        const platform::Rect row = ui().visibleRect(*cell);
        // Samples the row's background near its top right corner, 12 points in and 4 down.
        EXPECT_EQ(colourAt({row.maxX() - 12, row.y() + 4}), c.ticked ? blue : white);
        // The first row of each kind supplies the reference and later ones must equal it. 李明 sets
        // the ticked mark and 赵磊 is compared with it, so a preset tick and a tapped one must look
        // the same; 陈晨 sets the plain mark.
        auto& kept = c.ticked ? tickedMark : plainMark;
        if (kept) {
            EXPECT_EQ(markOf(*cell), *kept);
        } else {
            kept = markOf(*cell);
        }
    }
    // Both references must exist before they are read, and comparing them proves that the mark
    // itself changes and not just the colour behind the row.
    ASSERT_TRUE(tickedMark && plainMark);
    EXPECT_NE(*tickedMark, *plainMark) << "a ticked mark looks like an unticked one";
}

} // namespace
