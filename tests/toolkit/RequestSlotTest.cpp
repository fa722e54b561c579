// The request slot a screen owns: send buttons refuse a second start, newer
// requests replace older ones (whose replies are dropped even when they come
// last), and a screen that goes is neither kept alive nor called back, while
// the client's own effect still happens.
#include "ToolkitClients.h"

#include "screenkit/HuoDongBaseVC.h"
#include "core/RequestSlot.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

using namespace hs;

using namespace platform;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// Exercises a request slot under both of its policies, with server replies held back so that a
// second press, a pop or a cancel falls while a request is running. One half goes through a screen
// with a save button whose slot is a member; the other uses bare slots on the stack. Reply
// counters live outside the slot and the screen, so the tests can show that a callback did not run
// after its owner went. Before checking that nothing happened, the tests wait until the requests
// have demonstrably ended or taken effect.
LoopbackReply delayed(Json body, double seconds)
{
    LoopbackReply reply = LoopbackReply::json(body);
    reply.delaySeconds = seconds;
    return reply;
}

class NicknameScreen : public HuoDongBaseVC {
public:
    explicit NicknameScreen(std::shared_ptr<int> replies) : replies_(std::move(replies)) { }

    void viewDidLoad() override
    {
        HuoDongBaseVC::viewDidLoad();
        auto save = std::make_shared<Button>(Rect(20, 20, 100, 40), ButtonType::System);
        save->setTitle("保存");
        save->addTarget(this, &NicknameScreen::onSave, ControlEvent::TouchUpInside);
        view()->addSubview(save);
    }

private:
    void onSave()
    {
        // The first callable sends the request with the slot's `done` and returns the operation;
        // the second receives the result if the slot still wants it.
        save_.start([](auto done) { return ToolkitClient::sharedClient().setNickname("小明", done); },
            [this](ServiceResult<ResultMsg> result) {
                // Counted before the alert goes up, so a test waiting on the count has to look for
                // the alert afterwards.
                ++*replies_;
                showAlert(result ? "保存成功" : result.error().desc);
            });
    }

    std::shared_ptr<int> replies_;
    RequestSlot save_{RequestSlot::Policy::RefuseWhileBusy};
};

class RequestSlotTest : public ScreenTest {
protected:
    std::shared_ptr<int> replies = std::make_shared<int>(0);
};

TEST_F(RequestSlotTest, ASecondPressWhileTheRequestRunsIsIgnored)
{
    // The 0.3 s delay keeps the first request running while the second tap arrives.
    terminal.on("setnick", [](const ServiceCommand&) { return delayed({{"result", "1"}}, 0.3); });
    UiDriver driver = show(std::make_shared<NicknameScreen>(replies));
    ASSERT_TRUE(driver.tap("保存"));
    // The tap itself succeeds, as the button stays enabled; it is the slot that refuses to start
    // again.
    ASSERT_TRUE(driver.tap("保存"));
    ASSERT_TRUE(MainLoopWait::until([&] { return *replies == 1; }));
    ASSERT_TRUE(testsupport::settleRequests()); // a second request would have ended too
    EXPECT_EQ(terminal.commands("setnick").size(), 1u);
    EXPECT_EQ(*replies, 1);
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message(), "保存成功");
    // The alert has to go first, since it would keep the next tap from the button.
    ASSERT_TRUE(driver.answerAlert("确认"));

    // Once the reply came, the button sends again.
    ASSERT_TRUE(driver.tap("保存"));
    ASSERT_TRUE(MainLoopWait::until([&] { return *replies == 2; }));
    EXPECT_EQ(terminal.commands("setnick").size(), 2u);
}

TEST_F(RequestSlotTest, AScreenPoppedInFlightGoesAndHearsNothingButTheStoreIsWritten)
{
    terminal.on("setnick", [](const ServiceCommand&) { return delayed({{"result", "1"}}, 0.3); });
    UiDriver driver = show(std::make_shared<HuoDongBaseVC>());
    std::weak_ptr<NicknameScreen> weak;
    {
        auto screen = std::make_shared<NicknameScreen>(replies);
        weak = screen;
        navigation->pushViewController(screen, false);
    }
    ASSERT_TRUE(driver.tap("保存"));
    // Popping before the command has reached the server would not test a request in flight.
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commandCount() == 1; }));
    navigation->popViewController(false);
    driver.finishAnimations();
    driver.runPending();
    EXPECT_TRUE(weak.expired()) << "a pending request keeps the screen alive";

    // The client's own completion writes the name and then calls `done`. Seeing the key therefore
    // proves that the reply was processed, which gives meaning to the zero count below.
    ASSERT_TRUE(MainLoopWait::until([] { return UserDefaults::standard().hasKey("nickname"); }));
    EXPECT_EQ(UserDefaults::standard().stringForKey("nickname"), "小明");
    driver.runPending();
    EXPECT_EQ(*replies, 0);
    EXPECT_TRUE(driver.alerts().empty());
}

TEST_F(RequestSlotTest, AReplacingStartDropsTheOlderReplyEvenWhenItArrivesLast)
{
    // The first search answers late; the second at once.
    terminal.on("getitems", [](const ServiceCommand& command) {
        const bool first = command.field("page") == "1";
        return delayed({{"result", "1"}, {"list", {{{"title", first ? "旧" : "新"}}}}}, first ? 0.4 : 0);
    });
    // Under this policy a new `begin()` succeeds while busy and makes the earlier ticket stale.
    RequestSlot slot(RequestSlot::Policy::ReplaceRunning);
    std::vector<std::string> shown;
    int arrived = 0;
    // Neither request is tracked, so the first runs to its end and its reply comes back.
    auto ask = [&](int page) {
        auto ticket = slot.begin();
        ASSERT_TRUE(ticket);
        // `wrap` ties the callback to this ticket: once a newer one has been issued, calling the
        // wrapped function does nothing.
        auto show = ticket->wrap([&shown](ServiceResult<std::vector<Item>> result) {
            ASSERT_TRUE(result.ok());
            shown.push_back(result->at(0).title);
        });
        ToolkitClient::sharedClient().getItems(
            page, [&arrived, show](ServiceResult<std::vector<Item>> result) mutable {
                // Counted outside the wrapped callback, so both replies are seen to arrive
                // although one of them is dropped.
                ++arrived;
                show(std::move(result));
            });
    };
    ask(1);
    ask(2);
    ASSERT_TRUE(MainLoopWait::until([&] { return arrived == 2; }));
    // Page 2 answers at once and is shown; page 1 follows after 0.4 s and must not be added behind
    // it.
    EXPECT_EQ(shown, std::vector<std::string>{"新"});
    EXPECT_FALSE(slot.isBusy());
}

TEST_F(RequestSlotTest, CancelAndRefusalLeaveNothingBehind)
{
    terminal.on("getitems", [](const ServiceCommand&) { return delayed({{"result", "1"}}, 0.2); });
    // Declared outside the block because the callbacks refer to it, and it has to outlive the
    // slot.
    int calls = 0;
    {
        RequestSlot slot(RequestSlot::Policy::RefuseWhileBusy);
        auto started = slot.start([](auto done) { return ToolkitClient::sharedClient().getItems(1, done); },
            [&calls](ServiceResult<std::vector<Item>>) { ++calls; });
        EXPECT_TRUE(started);
        EXPECT_TRUE(slot.isBusy());
        // A refused `begin()` returns an empty ticket and sends nothing, so it adds no command to
        // the two expected below.
        EXPECT_FALSE(slot.begin());
        // Cancelling frees the slot at once, without waiting for the server, so the next start is
        // accepted.
        slot.cancel();
        EXPECT_FALSE(slot.isBusy());
        // The slot goes with a request in flight.
        EXPECT_TRUE(slot.start([](auto done) { return ToolkitClient::sharedClient().getItems(2, done); },
            [&calls](ServiceResult<std::vector<Item>>) { ++calls; }));
    }
    // One command comes from the cancelled start and one from the start whose slot was destroyed.
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commandCount() == 2; }));
    // Until every request has ended: a reply not cancelled reaches the main loop first.
    ASSERT_TRUE(testsupport::settleRequests());
    EXPECT_EQ(calls, 0);
}

} // namespace
