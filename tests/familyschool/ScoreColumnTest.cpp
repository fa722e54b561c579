// The score grid's columns built from a picker's selection: one row per chosen
// student (a student chosen twice gets one row, and the last student is never
// dropped), the heading and number-pad fields, and the edit reports.
#include "clients/familyschool/ContactItem.h"
#include "clients/familyschool/ContactSelection.h"
#include "familyschool/QLNTextScore.h"

#include "support/ScreenTest.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

using namespace hs;
using namespace platform;

namespace {

// Fills in what a picker would hand over, except for classIds, which stays empty. Repeated
// students are kept: 4001, 4002, 4001 gives three items and "4001,4002,4001", which leaves
// dropping the repeat to the column.
ContactSelection scoreSelection(const std::vector<std::pair<std::string, std::string>>& students)
{
    ContactSelection selection;
    for (const auto& [id, name] : students) {
        auto item = std::make_shared<ContactItem>();
        item->Id = id;
        item->title = name;
        selection.items.push_back(item);
        selection.memberIds += (selection.memberIds.empty() ? "" : ",") + id;
        selection.names += (selection.names.empty() ? "" : ",") + name;
    }
    return selection;
}

class ScoreColumnRecorder : public QLNTextScoreDelegate {
public:
    void textscoreTouch(QLNTextScore& column, TextField& field) override
    {
        // Each report is the column's tag followed by the field's tag, enough to tell which cell
        // ended its edit without holding on to the views.
        reports.emplace_back(column.tag(), field.tag());
    }
    std::vector<std::pair<int, int>> reports;
};

// Picks the subviews of one type in the order they were added. The tests use the index as the row
// number, so a column must add its rows from top to bottom.
template<class T>
std::vector<std::shared_ptr<T>> scoreRows(const QLNTextScore& column)
{
    std::vector<std::shared_ptr<T>> rows;
    for (const auto& view : column.subviews())
        if (auto row = std::dynamic_pointer_cast<T>(view))
            rows.push_back(row);
    return rows;
}

TEST(ScoreColumn, RowsComeFromTheChosenStudents)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> chosen;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"three", {{"4001", "李小明"}, {"4002", "张小红"}, {"4003", "陈小刚"}},
            {"李小明", "张小红", "陈小刚"}},
        {"one", {{"4001", "李小明"}}, {"李小明"}},
        {"twice", {{"4001", "李小明"}, {"4002", "张小红"}, {"4001", "李小明"}}, {"李小明", "张小红"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContactSelection selection = scoreSelection(c.chosen);
        QLNTextScore names(Rect(0, 0, 50, 400));
        names.numOfNameWithArr(selection);
        const auto nameRows = scoreRows<TextView>(names);
        ASSERT_EQ(nameRows.size(), c.names.size());
        for (std::size_t i = 0; i < nameRows.size(); ++i) {
            EXPECT_EQ(nameRows[i]->text(), c.names[i]);
            // Rows are 40 high at steps of 50, so the third name starts at 100 and a gap of 10
            // separates neighbours.
            EXPECT_EQ(nameRows[i]->frame(), Rect(0, 50.0 * static_cast<double>(i), 50, 40));
            EXPECT_FALSE(nameRows[i]->isUserInteractionEnabled());
        }

        QLNTextScore subject(Rect(50, 0, 50, 400));
        // There is no field to return until numOfText has built the rows.
        EXPECT_EQ(subject.textField(), nullptr);
        subject.numOfText(selection);
        const auto fields = scoreRows<TextField>(subject);
        // The extra field is the heading at index 0, so the first student's score is field 1. With
        // nobody chosen the heading alone remains.
        ASSERT_EQ(fields.size(), c.names.size() + 1);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i]->tag(), static_cast<int>(i));
            EXPECT_EQ(fields[i]->frame(), Rect(0, 50.0 * static_cast<double>(i), 50, 40));
            // The heading takes a subject name and needs letters; the other fields take scores.
            EXPECT_EQ(fields[i]->keyboardTraits().keyboardType,
                i == 0 ? KeyboardType::Default : KeyboardType::NumberPad);
        }
        // The getter gives the field built last: the last student's, or the heading when there are
        // no students.
        EXPECT_EQ(subject.textField(), fields.back());
    }
}

// Focus moves between fields by taps, so this test needs a shown screen, while the layout test
// above works on columns alone.
class ScoreColumnScreenTest : public ScreenTest { };

TEST_F(ScoreColumnScreenTest, EndingAnEditTellsTheDelegate)
{
    auto screen = std::make_shared<ViewController>();
    UiDriver ui = show(screen);
    auto column = std::make_shared<QLNTextScore>(Rect(10, 80, 50, 200));
    // This tag is the first half of the report expected below, {3, 2}: column 3, field 2.
    column->setTag(3);
    column->numOfText(scoreSelection({{"4001", "李小明"}, {"4002", "张小红"}}));
    screen->view()->addSubview(column);
    auto fields = scoreRows<TextField>(*column);
    ASSERT_EQ(fields.size(), 3u);

    // Without a delegate the edit simply ends.
    ASSERT_TRUE(ui.tap(*fields[0]));
    Keyboard::sharedKeyboard().type("语文");
    EXPECT_TRUE(fields[0]->resignFirstResponder());

    auto recorder = std::make_shared<ScoreColumnRecorder>();
    // Set after the heading was edited, so that edit is not among the reports.
    column->setDelegate(recorder);
    ASSERT_TRUE(ui.tap(*fields[2]));
    Keyboard::sharedKeyboard().type("95");
    // Tapping another field takes the focus from field 2, which ends its edit and reports it.
    // Field 1 is still being edited, so there is exactly one report.
    ASSERT_TRUE(ui.tap(*fields[1]));
    EXPECT_FALSE(fields[2]->isFirstResponder());
    EXPECT_EQ(recorder->reports, (std::vector<std::pair<int, int>>{{3, 2}}));
    EXPECT_EQ(fields[2]->text(), "95");
    EXPECT_EQ(fields[0]->text(), "语文");
}

} // namespace
