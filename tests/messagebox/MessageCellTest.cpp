// The message row: what it shows per box, its check box and its long press.
#include "familyschool/FamilySchoolTableViewBaseCell.h"
#include "clients/familyschool/SMSMsg.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TextMeasure.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "support/UiDriver.h"
#include "support/UiMotion.h"

#include <gtest/gtest.h>

using namespace hs;

namespace {

// Fills a message row cell, or taps and holds it, and reads back its labels, frames and tick. The
// fill tests first put the box name, and in one test the user type, into the shared user defaults,
// because those settings decide the title and text when setValueWith runs. One cell is refilled
// through several cases, so anything kept from an earlier fill would show. The touch test puts a
// cell in a window, and this probe records the tick as it stands when the cell reports it, along
// with the number of long presses.
class CellDelegateProbe : public FamilySchoolTableViewBaseCellDelegate {
public:
    void selectBtn(FamilySchoolTableViewBaseCell& cell) override
    {
        ticks.push_back(cell.selectButton()->isSelected());
    }
    void longPress(FamilySchoolTableViewBaseCell&) override { ++presses; }
    std::vector<bool> ticks;
    int presses = 0;
};

// Content and recipients are the only parts that vary; the fixed sender and time are the literals
// the tests compare with. student_id stays unset, so a test about children must fill it in.
SMSMsg cellMessage(const std::string& content, const std::string& receiver)
{
    SMSMsg message;
    message.msg_id = "7";
    message.content = content;
    message.receiver = receiver;
    message.sendername = "张老师";
    message.timestamp = "2026-06-01 08:00";
    return message;
}

} // namespace

TEST(MessageCell, TheBoxDecidesTitleAndTextOnEveryFill)
{
    struct FillCase {
        const char* box;
        std::string title;
        std::string text;
        // Used only as a flag below: a value above 0 asks for a text at least 20 + 13 points high,
        // and 0 leaves the height unchecked.
        double extra; // added to the measured text height
    };
    const std::vector<FillCase> cases = {
        {"send_box", "明天带尺子", "发送给:李明家长,王芳家长", 0},
        {"receive_box", "张老师", "明天带尺子", 20}, {"fav_box", "张老师", "明天带尺子", 20},
        {"send_box", "明天带尺子", "发送给:", 0}, // no recipients
    };
    FamilySchoolTableViewBaseCell cell(platform::TableViewCellStyle::Subtitle, "Cell");
    cell.setFrame(platform::Rect(0, 0, 320, 60));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        platform::UserDefaults::standard().setString("commandType", c.box);
        // The length counts bytes, not characters. In UTF-8 "发送给:" is 3 × 3 + 1 = 10 bytes, so
        // only the last case gets an empty receiver; "明天带尺子" is 15 bytes and gets both names,
        // which an inbox row must not show.
        const std::string receiver = c.text.size() > 10 ? "李明家长,王芳家长" : "";
        cell.setValueWith(cellMessage("明天带尺子", receiver));
        EXPECT_EQ(cell.titleLabel()->text(), c.title);
        EXPECT_EQ(cell.contentLabel()->text(), c.text);
        EXPECT_EQ(cell.timeLabel()->text(), "2026-06-01 08:00");
        const platform::Rect text = cell.contentLabel()->frame();
        EXPECT_EQ(text.y(), 35);
        EXPECT_EQ(text.width(), 290);
        // The time keeps the width it needs at the row's right edge; the title takes the rest.
        const platform::Rect time = cell.timeLabel()->frame();
        EXPECT_EQ(time.maxX(), 310);
        EXPECT_GE(time.width(), platform::TextMeasure::measure("2026-06-01 08:00", cell.timeLabel()->font()).width);
        EXPECT_LE(cell.titleLabel()->frame().maxX(), time.x());
        // The background picture hangs on the measured text, starting 5 points below it, so a
        // taller text pushes it down.
        EXPECT_EQ(cell.backgroudImageView()->frame().y(), text.maxY() + 5);
        if (c.extra > 0) {
            EXPECT_GE(text.height(), 20 + 13);
        }
    }
}

TEST(MessageCell, AnInboxRowOfAParentOfSeveralChildrenNamesTheChildItIsAbout)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("commandType", "receive_box");
    defaults.setString("type", "3");
    FamilySchoolTableViewBaseCell cell(platform::TableViewCellStyle::Subtitle, "Cell");
    cell.setFrame(platform::Rect(0, 0, 320, 60));
    SMSMsg notice = cellMessage("本周五下午开家长会", "");
    // Refills the same cell with only the student changed. The notice is captured by reference,
    // and the children and defaults set between calls take effect on the next fill.
    auto titleAbout = [&](const std::string& student) {
        notice.student_id = student;
        cell.setValueWith(notice);
        return cell.titleLabel()->text();
    };
    // One child: the row is the sender's, as always.
    LoginerUtil::setChildrensClasses(platform::Json{
        {"101", {{"child_parentId", "4003"}, {"children_CLASS_ID", "101"}, {"children_name", "陈小刚"}}}});
    EXPECT_EQ(titleAbout("4003"), "张老师");
    // Two children: the same notice about each is told apart by the child's name.
    LoginerUtil::setChildrensClasses(platform::Json{
        {"101", {{"child_parentId", "4003"}, {"children_CLASS_ID", "101"}, {"children_name", "陈小刚"}}},
        {"102", {{"child_parentId", "4004"}, {"children_CLASS_ID", "102"}, {"children_name", "陈小丽"}}}});
    EXPECT_EQ(titleAbout("4003"), "张老师（陈小刚）");
    EXPECT_EQ(titleAbout("4004"), "张老师（陈小丽）");
    // Without a student, or with one who is not among the user's children, the title falls back to
    // the plain sender name with no empty brackets.
    EXPECT_EQ(titleAbout(""), "张老师");
    EXPECT_EQ(titleAbout("9999"), "张老师");
    // A teacher's inbox and an outbox row name no child.
    defaults.setString("type", "1");
    EXPECT_EQ(titleAbout("4003"), "张老师");
    defaults.setString("type", "3");
    defaults.setString("commandType", "send_box");
    EXPECT_EQ(titleAbout("4003"), "本周五下午开家长会");
    // The children and the defaults are shared by the whole process, so they are put back here to
    // keep later tests from seeing them.
    LoginerUtil::setChildrensClasses(platform::Json::object());
    defaults.removeObjectForKey("type");
    defaults.removeObjectForKey("commandType");
}

TEST(MessageCell, OnlyTheFirstFourCharactersOfTheRecipientsLineAreGrey)
{
    platform::UserDefaults::standard().setString("commandType", "send_box");
    FamilySchoolTableViewBaseCell cell;
    cell.setFrame(platform::Rect(0, 0, 320, 60));
    // The recipient repeats the prefix, so the line reads "发送给:发送给:另一个". Position 3 is the first
    // colon and still grey; 4 to 7 are the second prefix and must be blue. Colouring by searching
    // for the prefix instead of by position could go wrong here.
    cell.setValueWith(cellMessage("作业", "发送给:另一个"));
    ASSERT_TRUE(cell.contentLabel()->attributedText().has_value());
    const platform::AttributedString& text = *cell.contentLabel()->attributedText();
    EXPECT_EQ(text.attributesAt(3).color, platform::Color::gray());
    EXPECT_EQ(text.attributesAt(4).color, platform::Color::blueColor())
        << "a recipient text that repeats the prefix";
    EXPECT_EQ(text.attributesAt(6).color, platform::Color::blueColor());
}

TEST(MessageCell, TheCheckBoxFlipsOnATapAndALongPressReportsOnce)
{
    auto root = std::make_shared<platform::ViewController>();
    auto window = UiDriver::showInWindow(root);
    UiDriver ui(window);
    auto cell = std::make_shared<FamilySchoolTableViewBaseCell>();
    cell->setFrame(platform::Rect(0, 0, 320, 80));
    root->view()->addSubview(cell);
    cell->selectButton()->setHidden(false);

    // Without a delegate the box still flips.
    ASSERT_TRUE(ui.tap(*cell->selectButton()));
    EXPECT_TRUE(cell->selectButton()->isSelected());

    auto probe = std::make_shared<CellDelegateProbe>();
    cell->setDelegate(probe);
    ASSERT_TRUE(ui.tap(*cell->selectButton()));
    // The tap without a delegate left the box ticked, so this second tap clears it. The probe sees
    // false, which shows that the cell flips the box before it calls the delegate.
    EXPECT_EQ(probe->ticks, std::vector<bool>{false});
    UiMotion(ui).longPress(*cell->titleLabel(), 2.0);
    EXPECT_EQ(probe->presses, 1) << "holding on reports nothing further";
}
