// Scenario steps against a live window: finding, tapping, typing, waiting on
// the clock, screenshots, and failures that name their line.
#include "platform/render/ScenarioRunner.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/LoopbackHttpServer.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

using namespace platform;

namespace {

// A small form with a phone field, a send button and an empty label. A tap on send fills the label
// only after two seconds on the main run loop, so a script has to move the clock before it can
// expect the answer.
class FormScreen : public ViewController {
public:
    void viewDidLoad() override
    {
        auto root = view();
        root->setBackgroundColor(Color::white());
        field = std::make_shared<TextField>(Rect(20, 60, 280, 30));
        field->setPlaceholder("手机号");
        field->setAccessibilityIdentifier("phone");
        root->addSubview(field);
        auto send = std::make_shared<Button>(Rect(20, 120, 280, 40));
        send->setTitle("发送");
        send->setTitleColor(Color::black());
        // The field is read when the timer fires, not at the tap, so the answer shows whatever the
        // field holds two seconds later.
        send->addAction(ControlEvent::TouchUpInside, [this](Control&) {
            // The answer comes later, as from a server.
            RunLoop::main().postAfter(2, [this] { result->setText("已发送 " + field->text()); });
        });
        root->addSubview(send);
        result = std::make_shared<Label>(Rect(20, 180, 280, 30));
        root->addSubview(result);
    }
    std::shared_ptr<TextField> field;
    std::shared_ptr<Label> result;
};

// Notes when each touch begins and ends, on the run loop's clock.
class TouchPad : public View {
public:
    using View::View;
    // Both handlers stamp the run loop's own time, so the difference between two entries is the
    // time that loop counted between the touches.
    void touchesBegan(const Touch&) override { touches.emplace_back(TouchPhase::Began, RunLoop::main().now()); }
    void touchesEnded(const Touch&) override { touches.emplace_back(TouchPhase::Ended, RunLoop::main().now()); }
    std::vector<std::pair<TouchPhase, double>> touches;
};

// Gives each test a fresh form in a live window under a manual clock, and a folder for the
// screenshots.
class ScenarioRunnerTest : public testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().useManualClock(true);
        screen = std::make_shared<FormScreen>();
        window = UiDriver::showInWindow(screen);
        // The depth matters: the test of a screenshot path with two parent steps works out its
        // target from this folder, two levels up.
        out = (std::filesystem::path(AppPaths::tmp()) / "shots").string();
    }
    // The main run loop is shared by the whole process, so the manual clock has to go off again or
    // later tests would run on it.
    void TearDown() override { RunLoop::main().useManualClock(false); }

    std::shared_ptr<FormScreen> screen;
    std::shared_ptr<Window> window;
    std::string out;
};

} // namespace

TEST_F(ScenarioRunnerTest, RunsStepsAsAPersonWould)
{
    ScenarioRunner runner(out);
    // Here "# " starts a comment, on a line of its own or after a step, while a # joined to a word
    // picks a view by its accessibility identifier. The 2.5 seconds go past the form's two.
    const auto result = runner.run(R"(
# sign up
tap #phone
type 13800138000
tap "发送"
advance 2.5
expect "已发送 13800138000"
screenshot form.png   # the whole window
)");
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(screen->field->text(), "13800138000");
    ASSERT_EQ(result.screenshots.size(), 1u);
    const ImagePtr shot = Image::fromFile(result.screenshots[0]);
    ASSERT_TRUE(shot);
    // The file holds two pixels for each point: a window 320 points wide would give 640.
    EXPECT_EQ(shot->pixelWidth(), int(window->bounds().width() * 2));
}

TEST_F(ScenarioRunnerTest, AnInputMethodComposesAtTheCaretAndBackspaceTakesACount)
{
    ScenarioRunner runner(out);
    // Twelve digits less three leave 138001380. The home key then puts the caret in front of them,
    // so the composed text goes in at the start.
    auto result = runner.run(R"(
tap #phone
type 138001380001
backspace 3
key home
compose "zhong wen" 5
)");
    ASSERT_TRUE(result.ok) << result.message;
    TextField& field = *screen->field;
    // Composed text is kept apart from the field's text until it is committed; only the editing
    // line shows the two joined. Caret 5 stands right after "zhong".
    EXPECT_EQ(field.text(), "138001380");
    EXPECT_EQ(field.markedText(), "zhong wen");
    EXPECT_EQ(field.markedCaret(), 5u);
    EXPECT_EQ(field.editingLine().text, "zhong wen138001380");
    // The second run goes on with the field as the first left it. The marked letters go without
    // being committed, and the typed characters land at the caret, still at the start.
    result = runner.run("compose\ntype 中文");
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(field.text(), "中文138001380");
    EXPECT_EQ(field.markedText(), "");
}

TEST_F(ScenarioRunnerTest, StepsThatCannotBeDoneStopTheRun)
{
    struct Case {
        const char* script;
        const char* messageStart;
    };
    // The cases share one screen, so their order counts: the two that expect no text input to have
    // the keyboard must come before the last, which taps the phone field.
    const Case cases[] = {
        {"expect 发送\ntap 不存在", "line 2 (tap 不存在): nothing on screen shows"},
        {"tap 发送\nexpect 已发送", "line 2"}, // the answer is not due before the clock moves
        {"jump 3", "line 1 (jump 3): unknown step"},
        {"advance soon", "line 1 (advance soon): needs a number"},
        {"screenshot ../../escape.txt", "line 1"},
        {"type abc", "line 1 (type abc): no text input has the keyboard"},
        {"longpress 发送 forever", "line 1 (longpress 发送 forever): \"forever\" is not a duration"},
        {"longpress 发送 0", "line 1"},
        {"compose 中", "line 1 (compose 中): no text input has the keyboard"},
        {"tap #phone\nbackspace many", "line 2 (backspace many): \"many\" is not a count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ScenarioRunner runner(out);
        const auto result = runner.run(c.script);
        EXPECT_FALSE(result.ok);
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix and leaves the rest of the wording free.
        EXPECT_EQ(result.message.rfind(c.messageStart, 0), 0u) << result.message;
    }
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(out).parent_path().parent_path() / "escape.txt"));
}

TEST_F(ScenarioRunnerTest, AWaitThatEndsWithoutItsTextSaysWhatTheScreenShowed)
{
    ScenarioRunner runner(out);
    const auto result = runner.run("wait 已发送 0.05");
    ASSERT_FALSE(result.ok);
    const std::string said = "line 1 (wait 已发送 0.05): \"已发送\" did not show in 0.05 s; the screen showed: ";
    ASSERT_EQ(result.message.rfind(said, 0), 0u) << result.message;
    // The search starts after the quoted step, because 已发送 itself contains 发送 and would match
    // there. Only the list of what the screen showed can satisfy it.
    EXPECT_NE(result.message.find("发送", said.size()), std::string::npos) << result.message;
}

TEST_F(ScenarioRunnerTest, ALongPressHoldsTheFingerForItsDuration)
{
    // The pad starts at y 300, below the label that ends at 210, so no form control takes its
    // touch.
    auto pad = std::make_shared<TouchPad>(Rect(20, 300, 280, 100));
    pad->setAccessibilityIdentifier("pad");
    screen->view()->addSubview(pad);
    const auto& touches = pad->touches;

    ScenarioRunner runner(out);
    const auto result = runner.run("longpress #pad 0.3");
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches.front().first, TouchPhase::Began);
    EXPECT_EQ(touches.back().first, TouchPhase::Ended);
    EXPECT_NEAR(touches.back().second - touches.front().second, 0.3, 0.05);
}

TEST_F(ScenarioRunnerTest, AlertsTakeTheTapsWhileTheyAreUp)
{
    int answered = -1;
    AlertView::show("", "网络不给力", "确认", {"重试"}, [&](AlertView&, int index) { answered = index; });
    ScenarioRunner runner(out);
    auto blocked = runner.run("tap 发送");
    EXPECT_FALSE(blocked.ok);
    // The tap on 重试 has to put the alert away, and the last step checks that the form's button is
    // found again.
    auto result = runner.run("expect 网络不给力\nscreenshot alert.png\ntap 重试\nexpect 发送");
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

// A message banner that comes just before a tap lies over the button: the tap
// waits for it to go instead of landing on it (which only put the banner away).
TEST_F(ScenarioRunnerTest, ATapWaitsForABannerOverItsTargetToGo)
{
    // The middle of the send button: 20 + 280 / 2 = 160 across and 120 + 40 / 2 = 140 down.
    const Point button = screen->view()->convertPointToView({160, 140}, nullptr);
    // By the button's title, and by a point of it.
    for (const std::string& tap : std::vector<std::string>{"tap 发送", "tapat " + std::to_string(button.x) + " " + std::to_string(button.y)}) {
        SCOPED_TRACE(tap);
        // Without this the second pass could find the first pass's answer and succeed though its
        // own tap never reached the button.
        screen->result->setText("");
        auto banner = NotificationBanner::show("王老师", "明天运动会", nullptr, 1);
        // Reaches from 30 points above the button's middle to 34 below, which covers all 40 points
        // of its height.
        banner->setFrame(Rect(0, button.y - 30, 320, 64)); // over the send button
        ScenarioRunner runner(out);
        const double before = RunLoop::main().now();
        const auto outcome = runner.run(tap + "\nadvance 2\nexpect 已发送");
        EXPECT_TRUE(outcome.ok) << outcome.message;
        EXPECT_GE(RunLoop::main().now() - before, 1.0) << "the banner stayed its second";
        EXPECT_EQ(NotificationBanner::current(), nullptr);
    }
}

TEST_F(ScenarioRunnerTest, ATargetThatStaysCoveredIsNamedNotTappedThrough)
{
    // Unlike the banner, this view never leaves. It spans y 100 to 180, over the button at 120 to
    // 160, and the message names it by its type.
    auto cover = std::make_shared<View>(Rect(0, 100, 320, 80));
    window->addSubview(cover);
    ScenarioRunner runner(out);
    const auto result = runner.run("tap 发送\nadvance 3");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("line 1"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("stays covered by View"), std::string::npos) << result.message;
}

TEST_F(ScenarioRunnerTest, AScreenshotShowsTheRowPicturesThatWereOnTheirWay)
{
    // A row's picture that the server sends a moment after the list showed.
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 255; // red
        rgba[i + 3] = 255;
    }
    const auto png = Image::fromPixels(16, 16, std::move(rgba))->pngData();
    testsupport::LoopbackHttpServer pictures;
    pictures.route("GET", "/row.png", [png](const testsupport::RecordedRequest&) {
        auto reply = testsupport::LoopbackReply::text(std::string(png.begin(), png.end()), "image/png");
        reply.delaySeconds = 0.5;
        return reply;
    });
    auto picture = std::make_shared<ImageView>(Rect(20, 240, 40, 40));
    picture->setContentMode(ContentMode::ScaleToFill);
    screen->view()->addSubview(picture);
    // A picture kept in memory from an earlier load could show at once, and the delayed reply
    // would then test nothing.
    RemoteImageLoader::sharedLoader().cache().clearMemory();
    RemoteImage::setImage(*picture, pictures.url("/row.png"));

    ScenarioRunner runner(out);
    const auto result = runner.run("screenshot rows.png");
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(result.screenshots.size(), 1u);
    const ImagePtr shot = Image::fromFile(result.screenshots[0]);
    ASSERT_TRUE(shot);
    // The middle of the picture's place, at scale 2.
    const auto& px = shot->rgba();
    // The picture's middle is at point (40, 260), so pixel column 80 of row 520, with four bytes a
    // pixel. In a shot 640 pixels wide that is (520 * 640 + 80) * 4 = 1331520.
    const size_t at = (static_cast<size_t>(260 * 2) * shot->pixelWidth() + 40 * 2) * 4;
    ASSERT_LT(at + 3, px.size());
    EXPECT_EQ((std::vector<int>{px[at], px[at + 1], px[at + 2]}), (std::vector<int>{255, 0, 0}))
        << "the screenshot was taken before the row's picture came";
    RemoteImage::cancel(*picture);
}
