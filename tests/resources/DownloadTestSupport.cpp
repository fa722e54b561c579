/*
 * Drives the download manager for the tests and checks the look of the document preview. A started
 * download reports to a listener that writes progress and outcome into a DownloadRun, and the two
 * wait functions run the main loop while they poll that run. The login name lives in the shared
 * user defaults, so it must be set before a test asks for a path in the user's folder, and it
 * stays set until the next call.
 */
#include "DownloadTestSupport.h"

#include "support/MainLoopWait.h"
#include "support/UiDriver.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <filesystem>
#include <fstream>

void setLoginName(const std::string& loginName)
{
    platform::UserDefaults::standard().setObject("login_name", loginName);
}

// A file that can't be opened reads as an empty string, so a comparison with real content fails
// without an exception.
std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeWholeFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the content is written
    // out before the caller goes on. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << content;
}

std::shared_ptr<DownloadRun> startDownload(const std::string& url, const std::string& target)
{
    auto run = std::make_shared<DownloadRun>();
    run->task = hs::DownloadManager::shared().start(url, target);
    // A refused start leaves the task null and the outcome empty; waiting on such a run can only
    // end in a time-out.
    if (!run->task)
        return run;
    // The run owns the task, so callbacks holding the run strongly could keep both alive in a
    // circle. With a weak pointer, a late callback finds nothing and does nothing.
    std::weak_ptr<DownloadRun> weak = run;
    run->token = run->task->listen({
        [weak](long long done, long long total) {
            if (auto r = weak.lock()) {
                // One call off the main thread turns this false for good.
                r->progressOnMain &= platform::RunLoop::main().isMainThread();
                r->progress.emplace_back(done, total);
            }
        },
        [weak](hs::DownloadTask::Outcome outcome, const auto&) {
            if (auto r = weak.lock())
                r->outcome = outcome;
        },
    });
    return run;
}

bool waitForEnd(DownloadRun& run)
{
    return MainLoopWait::until([&] { return run.outcome.has_value(); });
}

bool waitForBytes(DownloadRun& run, long long bytes)
{
    // Bytes come in blocks that may step over the exact count, hence "at least".
    return MainLoopWait::until([&] { return run.task && run.task->done() >= bytes; });
}

// A failed ASSERT leaves this function only; the calling test runs on.
void expectPreviewLook(const UiDriver& ui, const std::string& name, const PreviewBarLook& look)
{
    using platform::Color;
    ui.layout();
    ASSERT_TRUE(ui.topScreenAs<platform::DocumentPreviewController>()) << ui.dump();
    EXPECT_EQ(ui.findType<platform::NavigationBar>(), nullptr) << "a stack's bar over the preview's";
    EXPECT_EQ(ui.findType<platform::TabBar>(), nullptr) << "the tab bar under the preview";
    const bool onPicture = !look.barPicture.empty();
    EXPECT_EQ(platform::Application::sharedApplication().statusBarStyle(),
        onPicture ? platform::StatusBarStyle::LightContent : platform::StatusBarStyle::Default)
        << (onPicture ? "light status-bar text over the picture" : "dark status-bar text over the light bar");
    auto picture = std::dynamic_pointer_cast<platform::ImageView>(
        ui.findById(platform::DocumentPreviewController::kBarPictureId));
    if (onPicture) {
        ASSERT_NE(picture, nullptr) << ui.dump();
        ASSERT_NE(picture->image(), nullptr);
        EXPECT_EQ(picture->image()->name(), look.barPicture);
        const platform::Rect pictureRect = ui.visibleRect(*picture);
        EXPECT_EQ(pictureRect, platform::Rect(0, 0, platform::Screen::kWidth, 64))
            << "the picture across the bar";
    } else {
        EXPECT_EQ(picture, nullptr) << "a picture on the light bar";
    }
    auto title = std::dynamic_pointer_cast<platform::Label>(ui.find(name));
    ASSERT_NE(title, nullptr) << ui.dump();
    const platform::Rect titleRect = ui.visibleRect(*title);
    EXPECT_NEAR(titleRect.midX(), platform::Screen::kWidth / 2, 1) << "the name centred";
    EXPECT_GE(titleRect.minY(), platform::Screen::kStatusBarHeight);
    EXPECT_LE(titleRect.maxY(), 64);
    const Color nameColor = title->textColor();
    // Three channels of 0 to 1 are summed: a grey of 0.2 gives 0.6 and passes, one of 0.5 gives
    // 1.5 and fails.
    if (onPicture)
        EXPECT_EQ(nameColor, Color::white()) << "a white name on the picture";
    else
        EXPECT_LT(nameColor.red() + nameColor.green() + nameColor.blue(), 1) << "a dark name";
    auto done = std::dynamic_pointer_cast<platform::Button>(ui.find("完成"));
    ASSERT_NE(done, nullptr);
    const platform::Rect doneRect = ui.visibleRect(*done);
    EXPECT_GE(doneRect.minY(), platform::Screen::kStatusBarHeight);
    EXPECT_LE(doneRect.maxY(), 64);
    EXPECT_GT(doneRect.minX(), platform::Screen::kWidth / 2) << "完成 at the right";
    EXPECT_EQ(done->titleLabel()->textColor(), look.itemTint.value_or(Color(0, 122 / 255.0, 1.0)))
        << "完成 in the opener's colour, else blue";
}
