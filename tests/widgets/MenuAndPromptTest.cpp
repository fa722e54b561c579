// The class chooser menu with the community user's classes, and the album-name
// prompt: stored name, correct and wrong Return, digests.
#include "CommunityUsers.h"

#include "support/UiDriver.h"

#include "widgets/CustomTableMenu.h"
#include "widgets/ShakingAlertView.h"

#include "clients/community/CommunityClient.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace hs;
using namespace platform;

namespace {

// Keeps the picks as index and name together, so a test sees both that a row was reported and that
// the two belong to each other.
struct MenuOwner : CustomTableMenuDelegate {
    std::vector<std::pair<int, std::string>> picks;
    void didSelectIndex(int index, const std::string& className) override
    {
        picks.emplace_back(index, className);
    }
};

class MenuAndPromptTest : public ::testing::Test {
protected:
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    UiDriver driver{UiDriver::showInWindow(screen)};

    // The community client is shared by the whole process. A user left in it would give the next
    // menu classes, and the first check of the menu test expects none.
    void TearDown() override { CommunityClient::sharedClient().setUserInfo(std::nullopt); }
};

TEST_F(MenuAndPromptTest, TheMenuListsTheClassesAndReportsThePick)
{
    // With no user set the menu is still made and simply has no rows.
    EXPECT_TRUE(std::make_shared<CustomTableMenu>(Rect(0, 0, 200, 132))->dataArray().empty());

    CommunityClient::sharedClient().setUserInfo(
        widgetstest::communityUserInClasses({{"一年级", "1班"}, {"二年级", "3班"}, {"三年级", "2班"}}));
    // Made after the user is set. The height of 132 is three rows of 44, so the last class is
    // visible and can be tapped.
    auto menu = std::make_shared<CustomTableMenu>(Rect(60, 0, 200, 132));
    auto owner = std::make_shared<MenuOwner>();
    menu->setDelegate(owner);
    screen->view()->addSubview(menu);
    driver.layout();
    // Each entry joins grade and class name without a separator, and the same joined string is
    // what the delegate receives.
    EXPECT_EQ(menu->dataArray(), (std::vector<std::string>{"一年级1班", "二年级3班", "三年级2班"}));
    EXPECT_EQ(menu->tableview()->rectForRowAtIndexPath(IndexPath{0, 2}).height(), 44);
    EXPECT_EQ(menu->layer().borderWidth, 3);

    ASSERT_TRUE(driver.tap("三年级2班"));
    EXPECT_TRUE(menu->isHidden());
    EXPECT_EQ(owner->picks, (std::vector<std::pair<int, std::string>>{{2, "三年级2班"}}));

    menu->setFrame(Rect(0, 0, 300, 88));
    // Called after the frame change so that the inner table takes the menu's new size. At 88
    // points two rows remain visible, enough for the tap on the first one below.
    menu->freshLayout();
    EXPECT_EQ(menu->tableview()->frame(), Rect(0, 0, 300, 88));

    // Without a delegate the menu still hides.
    menu->setDelegate({});
    // The earlier pick hid the menu, so it has to be shown again before a row can be hit.
    menu->setHidden(false);
    ASSERT_TRUE(driver.tap("一年级1班"));
    EXPECT_TRUE(menu->isHidden());
}

TEST_F(MenuAndPromptTest, EitherButtonStoresTheNameAndRunsItsBlock)
{
    // The blocks capture these counters by reference, so they are declared before the prompts and
    // outlive them.
    int correct = 0, dismissed = 0;
    auto prompt = std::make_shared<ShakingAlertView>(
        "创建相册", "输入相册名称", ShakingAlertView::Plain, [&] { ++correct; }, [&] { ++dismissed; });
    prompt->show();
    // The text field takes the focus a little after the prompt appears. Typing earlier would have
    // no field to go to.
    driver.advance(0.2);
    EXPECT_TRUE(prompt->passwordField()->isFirstResponder());
    Keyboard::sharedKeyboard().type("春游");
    prompt.reset(); // shown, it keeps itself
    // The button does not compare texts: "春游" differs from the second argument, yet the name is
    // stored and the first block runs.
    ASSERT_TRUE(driver.tap("确定"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("add_Albumname"), "春游");
    EXPECT_EQ(correct, 1);
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(CustomAlertView::visibleAlerts().empty());

    auto second = std::make_shared<ShakingAlertView>(
        "创建相册", "x", ShakingAlertView::Plain, [&] { ++correct; }, [&] { ++dismissed; });
    second->show();
    ASSERT_TRUE(driver.tap("取消"));
    // Nothing was typed, so cancelling stores an empty name over the "春游" of the first prompt. The
    // stored value always belongs to the prompt that was answered last.
    EXPECT_EQ(UserDefaults::standard().stringForKey("add_Albumname"), "");
    EXPECT_EQ(correct, 1);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(MenuAndPromptTest, APromptWhoseAlertIsClosedFromOutsideLetsItselfGo)
{
    // Shown, a prompt keeps itself until its alert goes: also when the alert
    // is closed by someone else (the screen under it ends), not by a button.
    auto prompt = std::make_shared<ShakingAlertView>("创建相册", "x", ShakingAlertView::Plain);
    prompt->show();
    // Watches the prompt without owning it. It has to survive the reset below, which shows it
    // holds itself, and it has to be gone as soon as the alert closes, or every prompt closed this
    // way would leak.
    std::weak_ptr<ShakingAlertView> left = prompt;
    prompt.reset();
    ASSERT_FALSE(left.expired());
    ASSERT_EQ(CustomAlertView::visibleAlerts().size(), 1u);
    CustomAlertView::visibleAlerts().front()->close();
    EXPECT_TRUE(left.expired());
}

TEST_F(MenuAndPromptTest, ReturnDismissesOnlyForTheMatchingText)
{
    int dismissed = 0;
    // The second argument is the expected text in the form the chosen method yields, here the
    // Base64 of its SHA-1 digest. Typed text is put in the same form before it is compared.
    auto prompt = std::make_shared<ShakingAlertView>(
        "创建相册", Base64::encode(Digest::sha1("秋游")), ShakingAlertView::Sha1, [] {},
        [&] { ++dismissed; });
    prompt->show();
    driver.advance(0.2);
    Keyboard::sharedKeyboard().type("春游");
    Keyboard::sharedKeyboard().pressReturn();
    // A wrong text is cleared. Otherwise the next attempt would be appended to it and read "春游秋游",
    // which could not match.
    EXPECT_EQ(prompt->passwordField()->text(), "");
    EXPECT_TRUE(prompt->alert()->isShaking());
    EXPECT_TRUE(prompt->alert()->isShown());
    driver.advance(1);

    Keyboard::sharedKeyboard().type("秋游");
    Keyboard::sharedKeyboard().pressReturn();
    EXPECT_FALSE(prompt->alert()->isShown());
    // The matching Return closes the alert and runs the second block, the one passed for
    // dismissal.
    EXPECT_EQ(dismissed, 1);

    // Never shown, so it has no text field. The digest of the empty text is compared with that of
    // "a", and the answer is false rather than a failure.
    ShakingAlertView md5("t", Base64::encode(Digest::md5("a")), ShakingAlertView::Md5);
    EXPECT_FALSE(md5.enteredTextIsCorrect()); // no field yet: the empty text
}

} // namespace
