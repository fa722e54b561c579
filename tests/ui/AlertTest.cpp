// Alerts and action sheets: buttons, indexes, stacking and answers.
#include "support/UiDriver.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Puts alerts and action sheets up in a test window, answers them through the UI driver and checks
// who is told what. The listener writes delegate callbacks into one list of strings, which makes
// their order as testable as their indexes. Button indexes depend on the kind: an alert puts its
// cancel button first, an action sheet puts it last with the destructive button in front, and a
// button left out with an empty title shifts the others. The remaining tests cover blocked taps,
// text inputs and how long a completion is kept.
struct Listener : AlertViewDelegate, ActionSheetDelegate {
    std::vector<std::string> calls;
    void clickedButtonAtIndex(AlertView&, int i) override { calls.push_back("clicked " + std::to_string(i)); }
    void willDismissWithButtonIndex(AlertView&, int i) override
    {
        calls.push_back("will " + std::to_string(i));
    }
    void didDismissWithButtonIndex(AlertView&, int i) override
    {
        calls.push_back("did " + std::to_string(i));
    }
    void clickedButtonAtIndex(ActionSheet&, int i) override { calls.push_back("sheet " + std::to_string(i)); }
};

class AlertTest : public ::testing::Test {
protected:
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    // Members are initialised in the order of declaration: the window needs `screen`, and the
    // driver below needs the window.
    std::shared_ptr<Window> window = UiDriver::showInWindow(screen);
    UiDriver driver{window};
    // Alerts and sheets left up go in the UI driver's listener after each test.
};

} // namespace

TEST_F(AlertTest, AnsweredByIndexThroughDelegateAndCompletion)
{
    auto listener = std::make_shared<Listener>();
    // The empty cancel title means no cancel button, so the other buttons start at index 0 and the
    // second one is 1.
    auto alert = std::make_shared<AlertView>(
        "更新", "是否要更新到最新版本?", "", std::vector<std::string>{"是", "否"});
    alert->setDelegate(listener);
    int answered = -1;
    alert->setCompletion([&](AlertView&, int i) { answered = i; });
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 0);
    alert->show();
    alert.reset(); // an alert that is up keeps itself alive
    ASSERT_EQ(driver.alerts().size(), 1u);
    EXPECT_EQ(driver.topAlert()->message(), "是否要更新到最新版本?");
    ASSERT_TRUE(driver.answerAlert(1));
    EXPECT_EQ(answered, 1);
    // The click is reported first, then the start and the end of the dismissal, all with the same
    // index.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"clicked 1", "will 1", "did 1"}));
    EXPECT_TRUE(driver.alerts().empty());
}

TEST_F(AlertTest, CancelButtonComesFirstAndNewestAlertIsOnTop)
{
    auto first = AlertView::show("提示", "用户名不能为空。", "确定");
    auto second = AlertView::show("删除账号", "您确定要删除当前账号吗?", "取消", {"确定"});
    // Cancel takes index 0 and pushes the other button to 1; index 2 is past the end and gives an
    // empty title.
    EXPECT_EQ(second->cancelButtonIndex(), 0);
    EXPECT_EQ(second->buttonTitleAtIndex(1), "确定");
    EXPECT_EQ(second->buttonTitleAtIndex(2), "");
    ASSERT_EQ(driver.alerts().size(), 2u);
    EXPECT_EQ(driver.topAlert(), second);
    // Answering removes just the newest alert, and the one beneath becomes the top again.
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_EQ(driver.topAlert(), first);
    // Dismissed in code: no click is reported.
    auto listener = std::make_shared<Listener>();
    // Set after the alert went up: the delegate is looked up when the alert is dismissed, not when
    // it is shown.
    first->setDelegate(listener);
    first->dismissWithClickedButtonIndex(0, true);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"will 0", "did 0"}));
    EXPECT_TRUE(driver.alerts().empty());
}

TEST_F(AlertTest, AnAlertUpKeepsTapsFromTheScreen)
{
    auto button = std::make_shared<Button>(Rect(10, 100, 100, 44));
    button->setTitle("发送");
    int sent = 0;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++sent; });
    screen->view()->addSubview(button);
    AlertView::show("提示", "通讯失败", "确定");
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // A blocked tap both returns false and reports a test failure. The reporter catches that
        // report, which would otherwise fail this test, and the count below expects it.
        EXPECT_FALSE(driver.tap("发送"));
    }
    EXPECT_EQ(failures.size(), 1);
    // The centre of the button: 10 + 100 / 2 = 60 across and 100 + 44 / 2 = 122 down.
    driver.tapAt({60, 122}); // a raw touch does not reach it either
    EXPECT_EQ(sent, 0);
    driver.answerAlert(0);
    // The same tap works once the alert is answered, so it was the alert that blocked it and not
    // the button's position.
    EXPECT_TRUE(driver.tap("发送"));
    EXPECT_EQ(sent, 1);
}

TEST_F(AlertTest, TextInputsOfEachStyle)
{
    struct Case {
        AlertViewStyle style;
        int inputs;
        // -1 matches no input, so for such a style all inputs are expected to show their text.
        int secureIndex;
    };
    for (auto c :
        {Case{AlertViewStyle::Default, 0, -1}, Case{AlertViewStyle::PlainTextInput, 1, -1},
            Case{AlertViewStyle::SecureTextInput, 1, 0}, Case{AlertViewStyle::LoginAndPasswordInput, 2, 1}}) {
        AlertView alert("", "", "取消");
        alert.setAlertViewStyle(c.style);
        EXPECT_EQ(alert.numberOfTextInputs(), c.inputs);
        for (int i = 0; i < c.inputs; ++i)
            EXPECT_EQ(alert.isTextInputSecure(i), i == c.secureIndex);
    }
    auto alert = AlertView::show("新建相册", "", "取消", {"确定"});
    // The style can still be changed while the alert is up; it has to come before the text is set,
    // as the default style has no input to hold it.
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    std::string typed;
    // The text is read inside the completion, from the alert passed in, and copied out for the
    // check.
    alert->setCompletion([&](AlertView& a, int) { typed = a.textAtIndex(0); });
    driver.topAlert()->setTextAtIndex(0, "春游");
    driver.answerAlert("确定");
    EXPECT_EQ(typed, "春游");
}

TEST_F(AlertTest, CompletionDoesNotKeepTheScreenAfterTheAnswer)
{
    auto owner = std::make_shared<ViewController>();
    std::weak_ptr<ViewController> weak = owner;
    // The completion's copy of `owner` becomes the last reference once the local one is reset.
    AlertView::show("提示", "", "确定", {}, [owner](AlertView&, int) {});
    owner.reset();
    EXPECT_FALSE(weak.expired()); // the pending answer keeps its screen
    driver.answerAlert(0);
    // The answered alert has let go of its completion, and the captured screen with it. A
    // completion kept any longer would hold the screen in memory.
    EXPECT_TRUE(weak.expired());
}

TEST_F(AlertTest, ActionSheetIndexesDestructiveFirstCancelLast)
{
    auto listener = std::make_shared<Listener>();
    auto sheet = std::make_shared<ActionSheet>(
        "选择", "取消", "删除", std::vector<std::string>{"拍照", "从相册选择"});
    sheet->setDelegate(listener);
    // Constructor order and button order differ: cancel is passed before the destructive title but
    // is shown last, at index 1 + 2 = 3.
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"删除", "拍照", "从相册选择", "取消"}));
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    sheet->showInView(screen->view().get());
    sheet.reset();
    ASSERT_EQ(driver.actionSheets().size(), 1u);
    ASSERT_TRUE(driver.answerActionSheet("从相册选择"));
    // The index counts over all buttons, so the second of the other titles is reported as 2 and
    // not 1.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"sheet 2"}));
    EXPECT_TRUE(driver.actionSheets().empty());

    // Without a destructive button the other title moves to index 0 and cancel follows at 1.
    ActionSheet plain("", "取消", "", {"拍照"});
    EXPECT_EQ(plain.destructiveButtonIndex(), -1);
    EXPECT_EQ(plain.cancelButtonIndex(), 1);
}
