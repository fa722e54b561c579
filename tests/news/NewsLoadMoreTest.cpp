// The topic list's next page as a person scrolls to its end. A quick drag or a
// fling crosses the footer's last 200 points between two scroll events, and a
// pull from the end where the list rests starts inside no band at all: each
// asks for the next page, once, while the page is on its way. The program's own
// scrolling and a last page ask nothing, and a failed page waits for the next drag.
#include "NewsScreenFixture.h"

#include "news/FALoadMoreTableViewFooter.h"
#include "news/ZXListViewController.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "support/UiMotion.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>

using namespace hs;
using platform::Point;

namespace {

constexpr const char* kTopicPagePath = "/cms/client/gettopicinfolist";

class NewsLoadMoreTest : public NewsScreenTest {
protected:
    UiDriver open()
    {
        screen = std::make_shared<ZXListViewController>();
        screen->setCid(1002925);
        screen->setTitle("教师风采");
        UiDriver ui = show(screen);
        EXPECT_TRUE(settled(1));
        ui.finishAnimations();
        table = screen->tableView();
        return ui;
    }
    bool settled(size_t count)
    {
        return waitForRequests(kTopicPagePath, count)
            && MainLoopWait::until([&] { return !screen->isLoading(); });
    }
    // Pages after the first answer `seconds` late (real time), so that the
    // person's motion ends while the page is still on its way.
    void answerLaterPagesLate(double seconds)
    {
        news.route("POST", kTopicPagePath, [this, seconds](const testsupport::RecordedRequest& request) {
            const int number = std::atoi(request.formValue("pages").c_str());
            auto found = pages.find(number);
            auto reply = testsupport::LoopbackReply::json(found != pages.end() ? found->second : page(0));
            reply.delaySeconds = number > 1 ? seconds : 0;
            return reply;
        });
    }
    // Points between the bottom of what is shown and the end of the content.
    double left() const
    {
        return table->contentSize().height - (table->contentOffset().y + table->bounds().height());
    }
    // The list put at rest `points` above its end by the program, not by a finger.
    void restAbove(double points)
    {
        const double end = table->contentSize().height - table->bounds().height();
        table->setContentOffset(Point(0, end - points), false);
    }
    // A finger near the bottom of the list moving `up` points toward its end:
    // flung (lifted while moving) or held still before it lifts.
    void moveUp(UiDriver& ui, double up, int steps, bool fling)
    {
        UiMotion motion(ui);
        const Point start(motion.centreOf(*table).x, ui.visibleRect(*table).maxY() - 20);
        if (fling)
            motion.flingFrom(start, 0, -up, steps);
        else
            motion.dragFrom(start, 0, -up, steps);
    }
    std::string lastPageAsked() const { return lastRequest(kTopicPagePath).formValue("pages"); }

    std::shared_ptr<ZXListViewController> screen;
    std::shared_ptr<platform::TableView> table;
};

TEST_F(NewsLoadMoreTest, AQuickMotionToTheEndAsksForTheNextPageOnce)
{
    struct Motion {
        const char* what;
        double restingAbove; // where the list rests before the finger comes
        double up;
        int steps;
        bool fling;
        const char* screenshot;
    };
    // Every scroll event of these lies outside the band (0, 200) the footer
    // once asked within: 500 → 220 → past the end; 700 → 250, then a glide
    // step of 300 onto the end; the end, then beyond it.
    const Motion motions[] = {
        {"a drag past the end in two quick moves", 500, 560, 2, false, "news-load-more-quick-drag.png"},
        {"a fling that glides onto the end", 700, 450, 1, true, "news-load-more-fling.png"},
        {"a pull from the end where the list rests", 0, 60, 10, false, "news-load-more-pull-at-end.png"},
    };
    for (const Motion& motion : motions) {
        SCOPED_TRACE(motion.what);
        pages = {{1, page(25)}, {2, page(25, 26)}};
        news.clearRequests();
        answerLaterPagesLate(1.0);
        UiDriver ui = open();
        ASSERT_EQ(screen->records().size(), 25u);
        auto footer = screen->loadMoreFooterView();
        ASSERT_TRUE(footer && footer->enable());
        restAbove(motion.restingAbove);
        ui.runPending();
        ASSERT_EQ(requests(kTopicPagePath), 1u) << "the program's placing asks nothing";

        moveUp(ui, motion.up, motion.steps, motion.fling);
        ui.advance(1); // the glide onto the end, or back to it
        EXPECT_NEAR(left(), 0, 0.5) << "the list rests at its end";
        const bool asked = screen->isLoading();
        EXPECT_TRUE(asked) << "page 2 is on its way";
        if (!asked)
            continue;
        ASSERT_TRUE(waitForRequests(kTopicPagePath, 2));
        EXPECT_EQ(lastPageAsked(), "2");
        EXPECT_TRUE(footer->indicator()->isAnimating());
        EXPECT_TRUE(ui.shows("正在加载"));
        saveScreenshot(motion.screenshot);

        // Pulled again while the page is on its way: the same page is not asked twice.
        moveUp(ui, 80, 4, false);
        ui.advance(1);
        ASSERT_TRUE(settled(2));
        EXPECT_EQ(requests(kTopicPagePath), 2u);
        EXPECT_EQ(screen->records().size(), 50u);
        EXPECT_FALSE(footer->indicator()->isAnimating()) << "the spinner rests once the page is shown";
        EXPECT_TRUE(footer->messageLabel()->isHidden());
        EXPECT_FALSE(ui.shows("正在加载"));
        if (motion.fling)
            saveScreenshot("news-load-more-page-2.png");
        EXPECT_TRUE(testsupport::settleRequests());
    }
}

TEST_F(NewsLoadMoreTest, TheProgramsOwnScrollingAsksNothing)
{
    pages = {{1, page(25)}, {2, page(25, 26)}};
    UiDriver ui = open();
    auto footer = screen->loadMoreFooterView();
    // Within the last 200 points, at the end, and gliding there by animation:
    // none of it is the person's doing.
    restAbove(120);
    restAbove(0);
    restAbove(600);
    table->setContentOffset(Point(0, table->contentOffset().y + 600), true);
    ui.advance(1);
    ui.runPending();
    EXPECT_NEAR(left(), 0, 0.5);
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(requests(kTopicPagePath), 1u);
    EXPECT_TRUE(footer->messageLabel()->isHidden());

    // The person's own pull from there does ask.
    moveUp(ui, 40, 8, false);
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(lastPageAsked(), "2");
}

TEST_F(NewsLoadMoreTest, AFailedPageIsAskedAgainByThePersonsNextDrag)
{
    pages = {{1, page(25)}, {2, page(25, 26)}};
    UiDriver ui = open();
    auto footer = screen->loadMoreFooterView();
    // The server's thread answers: the first two pages 2 fail, later ones come.
    std::atomic<int> secondPages = 0;
    news.route("POST", kTopicPagePath, [&secondPages, this](const testsupport::RecordedRequest& request) {
        const bool second = request.formValue("pages") == "2";
        if (second && secondPages++ < 2)
            return testsupport::LoopbackReply::text("busy", "text/html", 500);
        return testsupport::LoopbackReply::json(pages.at(second ? 2 : 1));
    });
    restAbove(700);
    moveUp(ui, 450, 1, true);
    ui.advance(1);
    ASSERT_TRUE(settled(2));
    ui.runPending();
    EXPECT_EQ(screen->records().size(), 25u);
    EXPECT_NEAR(left(), 0, 0.5) << "the list rests at its end";
    EXPECT_TRUE(footer->enable()) << "a failed page is not the last";
    EXPECT_TRUE(footer->messageLabel()->isHidden()) << "no spinner for a page no longer on its way";

    // A finger held beyond the end: its drag asks once, and after that page
    // failed its further moves ask nothing.
    UiMotion motion(ui);
    motion.press(*table);
    const Point finger = motion.centreOf(*table);
    ui.window().sendTouch(platform::TouchPhase::Moved, Point(finger.x, finger.y - 20));
    ASSERT_TRUE(settled(3));
    for (double up : {40.0, 70.0, 100.0})
        ui.window().sendTouch(platform::TouchPhase::Moved, Point(finger.x, finger.y - up));
    ui.runPending();
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(requests(kTopicPagePath), 3u);
    ui.window().sendTouch(platform::TouchPhase::Ended, Point(finger.x, finger.y - 100));
    ui.advance(1);

    // The next drag asks again.
    moveUp(ui, 50, 5, false);
    ASSERT_TRUE(settled(4));
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(screen->records().size(), 50u);
}

TEST_F(NewsLoadMoreTest, ALastPageEndsTheAsking)
{
    pages = {{1, page(25)}, {2, page(3, 26)}};
    UiDriver ui = open();
    auto footer = screen->loadMoreFooterView();
    restAbove(700);
    moveUp(ui, 450, 1, true);
    ui.advance(1);
    ASSERT_TRUE(settled(2));
    ASSERT_EQ(screen->records().size(), 28u);
    EXPECT_FALSE(footer->enable()) << "three entries are fewer than a page";

    // A fling to the new end and pulls beyond it, as often as the person likes.
    restAbove(700);
    moveUp(ui, 450, 1, true);
    ui.advance(1);
    moveUp(ui, 60, 6, false);
    ui.advance(1);
    moveUp(ui, 60, 6, false);
    ui.advance(1);
    ui.runPending();
    EXPECT_NEAR(left(), 0, 0.5);
    EXPECT_EQ(requests(kTopicPagePath), 2u) << "no page after the last";
    EXPECT_TRUE(footer->messageLabel()->isHidden());
    EXPECT_FALSE(ui.shows("正在加载"));
    EXPECT_TRUE(ui.shows("教育新闻第28篇"));
    saveScreenshot("news-load-more-last-page.png");
}

TEST_F(NewsLoadMoreTest, AListShorterThanItsTableAsksNothingHoweverFarItIsPulled)
{
    pages = {{1, page(3)}};
    UiDriver ui = open();
    ASSERT_LT(table->contentSize().height, table->bounds().height());
    // Even with the footer switched on, as if a further page were due.
    auto footer = screen->loadMoreFooterView();
    footer->setEnable(true);
    UiMotion motion(ui);
    motion.press(*table);
    const Point start = motion.centreOf(*table);
    for (double up : {20.0, 120.0, 300.0}) {
        ui.window().sendTouch(platform::TouchPhase::Moved, Point(start.x, start.y - up));
        ASSERT_TRUE(table->isDragging());
        EXPECT_GT(table->contentOffset().y, 0) << "pulled up " << up;
        EXPECT_FALSE(footer->needLoadMore()) << "pulled up " << up;
        EXPECT_TRUE(footer->messageLabel()->isHidden());
    }
    ui.window().sendTouch(platform::TouchPhase::Ended, Point(start.x, start.y - 300));
    ui.advance(1);
    ui.runPending();
    EXPECT_EQ(requests(kTopicPagePath), 1u);
}

} // namespace
