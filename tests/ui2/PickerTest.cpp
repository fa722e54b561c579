// Picker wheels, the date picker and the search bar.
#include "support/UiDriver.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Years and months, the way the month sheet fills its wheels.
struct MonthWheels : PickerViewDataSource, PickerViewDelegate {
    // Rows 0 to 2 stand for 2016, 2015 and 2014, since titleForRow counts back from 2016.
    int years = 3;
    bool monthsEmpty = false;
    std::vector<std::string> chosen;
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    // Asked afresh with the current fields, so changing `years` or `monthsEmpty` shows in the
    // picker's selection once that wheel is reloaded.
    int numberOfRowsInComponent(PickerView&, int c) override { return c == 0 ? years : monthsEmpty ? 0 : 12; }
    std::string titleForRow(PickerView&, int row, int c) override
    {
        return c == 0 ? std::to_string(2016 - row) + "年" : std::to_string(row + 1) + "月";
    }
    void didSelectRow(PickerView& p, int row, int c) override
    {
        chosen.push_back(p.titleForRow(row, c));
        // Set before the reload below, which needs the new row count. Choosing row 2 of the years
        // (2014) empties the months; any other choice, in either wheel, fills them again.
        monthsEmpty = c == 0 && row == 2;
        p.reloadComponent(1);
    }
};

} // namespace

TEST(PickerView, RowsSelectionsAndReloads)
{
    auto screen = std::make_shared<ViewController>();
    auto picker = std::make_shared<PickerView>(Rect(0, 200, 320, 216));
    auto wheels = std::make_shared<MonthWheels>();
    picker->setDataSource(wheels);
    picker->setDelegate(wheels);
    screen->view()->addSubview(picker);
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    ui.layout();

    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    picker->selectRow(2, 1); // in code: nobody is told
    EXPECT_TRUE(wheels->chosen.empty());
    ui.layout();
    EXPECT_TRUE(ui.shows("3月"));
    // Twelve months make row 11 the last, so 40 ends there.
    picker->selectRow(40, 1); // kept within the rows
    EXPECT_EQ(picker->selectedRowInComponent(1), 11);

    // A choice made as the user makes it reaches the delegate, unlike selectRow. Row 3 is past the
    // three years, so it is refused and adds nothing to `chosen`.
    EXPECT_TRUE(picker->userSelectRow(1, 0));
    EXPECT_FALSE(picker->userSelectRow(3, 0));
    EXPECT_EQ(wheels->chosen, (std::vector<std::string>{"2015年"}));
    picker->userSelectRow(2, 0); // the wheel that empties the months
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 0);
    // A wheel without rows has no selection, told as -1 rather than 0.
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);
    // Leaving 2014 brings the twelve months back, and the selection moves from -1 to the first row
    // without anyone choosing it.
    picker->userSelectRow(0, 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);

    wheels->years = 1;
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    RunLoop::main().discardPending();
}

TEST(DatePicker, UserChoiceStaysWithinLimitsAndSendsValueChanged)
{
    // The texts expected below are local times, so the zone is fixed first: `noon` is 04:00 UTC,
    // eight hours behind Shanghai.
    DateFormat::setTimeZone("Asia/Shanghai");
    auto picker = std::make_shared<DatePicker>();
    int changes = 0;
    picker->addAction(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
    const double noon = 1450670400; // 2015-12-21 12:00 in Shanghai
    picker->setDate(noon);
    EXPECT_EQ(changes, 0);
    struct Case {
        DatePickerMode mode;
        const char* shown;
    };
    for (auto c : {Case{DatePickerMode::Date, "2015-12-21"}, Case{DatePickerMode::Time, "12:00"},
             Case{DatePickerMode::DateAndTime, "2015-12-21 12:00"}}) {
        picker->setDatePickerMode(c.mode);
        EXPECT_EQ(picker->displayText(), c.shown);
    }
    picker->setMinimumDate(noon - 86400);
    picker->setMaximumDate(noon + 86400);
    // Ten days ahead is past the maximum, so the date stops at one day ahead and still counts as a
    // change.
    picker->userSetDate(noon + 10 * 86400);
    EXPECT_EQ(picker->date(), noon + 86400);
    picker->setMinuteInterval(15);
    // 12:08 is no multiple of 15 minutes and becomes 12:15, not 12:00. The text has both date and
    // time because DateAndTime was the last mode set in the loop.
    picker->userSetDate(noon + 8 * 60);
    EXPECT_EQ(picker->displayText(), "2015-12-21 12:15");
    // One for each userSetDate; setting the date, mode, limits or interval in code sends nothing.
    EXPECT_EQ(changes, 2);
    DateFormat::setTimeZone("");
}

TEST(SearchBar, TypingSearchAndCancelReachTheDelegate)
{
    struct Searcher : SearchBarDelegate {
        std::vector<std::string> log;
        void searchBarTextDidBeginEditing(SearchBar&) override { log.push_back("begin"); }
        void textDidChange(SearchBar&, const std::string& t) override { log.push_back("text " + t); }
        void searchBarSearchButtonClicked(SearchBar& b) override
        {
            log.push_back("search " + b.text());
            // Giving up focus hides the keyboard and ends the editing, so "end" is logged after
            // "search".
            b.resignFirstResponder();
        }
        void searchBarCancelButtonClicked(SearchBar& b) override
        {
            log.push_back("cancel");
            // Clearing in code is not typing: no "text" entry follows "cancel" in the log.
            b.setText("");
        }
        void searchBarTextDidEndEditing(SearchBar&) override { log.push_back("end"); }
    };
    auto screen = std::make_shared<ViewController>();
    auto bar = std::make_shared<SearchBar>(Rect(0, 64, 320, 44));
    auto searcher = std::make_shared<Searcher>();
    bar->setDelegate(searcher);
    bar->setPlaceholder("搜索资源");
    bar->setShowsCancelButton(true);
    screen->view()->addSubview(bar);
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    ui.layout();
    auto& keyboard = Keyboard::sharedKeyboard();

    ui.tap(*bar->searchField());
    EXPECT_FALSE(keyboard.isReturnKeyEnabled()); // nothing to search for yet
    EXPECT_EQ(keyboard.returnKeyType(), ReturnKeyType::Search);
    // Each character arrives by itself, with the whole text so far: first 数, then 数学.
    keyboard.type("数学");
    EXPECT_TRUE(keyboard.pressReturn());
    EXPECT_FALSE(keyboard.isVisible());
    // Editing has already ended here, so cancelling logs no second "end".
    ui.tap("取消");
    EXPECT_EQ(searcher->log,
        (std::vector<std::string>{"begin", "text 数", "text 数学", "search 数学", "end", "cancel"}));
    EXPECT_EQ(bar->text(), "");
    // The keyboard is shared by the whole process, so its state is cleared for the tests that
    // follow.
    keyboard.reset();
    RunLoop::main().discardPending();
}
