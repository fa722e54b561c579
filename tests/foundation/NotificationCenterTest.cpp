/*
 * Checks how NotificationCenter delivers posts to handlers and how an ObserverToken controls the
 * life of an observation. Handlers are chosen by name and, if given, by sender, and run during
 * post in the order they were added. An observation lasts as long as its token, so the tests keep
 * the tokens in variables and then reset, move or outlive them.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;
using platform::ObserverToken;

TEST(NotificationCenter, DeliversByNameAndSenderWithPayload)
{
    NotificationCenter center;
    int senderA = 0, senderB = 0;
    std::vector<std::string> seen;
    auto byName = center.addObserver(
        "kChangeSkin", [&](const Notification& n) { seen.push_back("name:" + n.objectText()); });
    auto bySender = center.addObserver(
        "kChangeSkin", [&](const Notification& n) { seen.push_back("fromA"); }, &senderA);
    // An empty name matches posts of whatever name.
    auto every = center.addObserver("", [&](const Notification& n) { seen.push_back("any:" + n.name); });

    // Senders are told apart by address alone, so two plain ints will do; this post comes from
    // senderB and so misses the handler bound to senderA.
    center.post("kChangeSkin", std::string("blue"), nullptr, &senderB);
    center.post("other", {}, {{"k", 1}});
    center.post("kChangeSkin", "red", nullptr, &senderA); // const char* payload reads as text too
    EXPECT_EQ(seen,
        (std::vector<std::string>{
            "name:blue", "any:kChangeSkin", "any:other", "name:red", "fromA", "any:kChangeSkin"}));
}

TEST(NotificationCenter, RemovalDuringAPostIsSafe)
{
    NotificationCenter center;
    std::vector<int> calls;
    // Declared before the handlers, because the first one captures them by reference and resets
    // them while it runs.
    ObserverToken first, second, third;
    first = center.addObserver("n", [&](const Notification&) {
        calls.push_back(1);
        // The handler goes on using its captures after ending its own observation, so post has to
        // keep it alive until it returns.
        first.reset(); // removes itself while running
        third.reset(); // and one that has not run yet: it is skipped
    });
    second = center.addObserver("n", [&](const Notification&) {
        calls.push_back(2);
        center.post("m"); // nested post during delivery
    });
    third = center.addObserver("n", [&](const Notification&) { calls.push_back(3); });
    int nested = 0;
    auto late = center.addObserver("m", [&](const Notification&) { ++nested; });

    center.post("n");
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(nested, 1);
    // Only the second handler is left, so one more 2 is added.
    center.post("n");
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

TEST(NotificationCenter, TokenEndsItsObservationAndMayOutliveTheCenter)
{
    // The optional allows the center to be destroyed while a token still exists.
    std::optional<NotificationCenter> center(std::in_place);
    int calls = 0;
    {
        auto token = center->addObserver("n", [&](const Notification&) { ++calls; });
        center->post("n");
        // The move hands the observation over: the old token turns inactive, and the block's end
        // stops delivery through the new one, so the third post is not counted.
        ObserverToken moved = std::move(token);
        EXPECT_FALSE(token.active());
        EXPECT_TRUE(moved.active());
        center->post("n");
    }
    center->post("n");
    EXPECT_EQ(calls, 2);

    auto survivor = center->addObserver("n", [&](const Notification&) { ++calls; });
    center.reset();
    survivor.reset(); // the center is gone: nothing to do, nothing crashes
    EXPECT_FALSE(survivor.active());
}

TEST(NotificationCenter, HandlerCapturesAreReleasedWithTheToken)
{
    NotificationCenter center;
    auto screen = std::make_shared<int>(0);
    std::weak_ptr<int> watch = screen;
    // The handler holds its own shared pointer, so after screen.reset() it is the last owner, and
    // the weak pointer shows when the handler itself is destroyed.
    auto token = center.addObserver("n", [screen](const Notification&) {});
    screen.reset();
    EXPECT_FALSE(watch.expired());
    token.reset();
    EXPECT_TRUE(watch.expired());
}
