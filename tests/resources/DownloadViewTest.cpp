// The download sheet shown from a screen, against a loopback host that honours
// Range: progress texts, cancel and resume, the refusals and the messages.
#include "DownloadTestSupport.h"
#include "RangeFileServer.h"

#include "resources/DownloadView.h"
#include "clients/resources/DownloadFolder.h"
#include "screenkit/HuoDongBaseVC.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/net/HttpDownloadOperation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupPresenter.h"

#include <filesystem>

using namespace hs;

namespace {

// Stands in as both the screen under the sheet and its delegate. It counts completions, so a test
// can tell a finished download from a cancelled one, and one report from two.
class SheetHost : public HuoDongBaseVC, public DownloadViewDelegate {
public:
    void downloadViewCompleted(DownloadView&) override { ++completions; }
    int completions = 0;
};

class DownloadViewTest : public ScreenTest {
protected:
    DownloadViewTest()
    {
        // The name comes first because target() needs a user folder to exist for it.
        setLoginName("parent01");
        ui_ = show(host_);
    }
    // The manager is shared by the whole process, so a transfer still running would reach into the
    // next test. The servers are locals of the test bodies and are already gone here.
    ~DownloadViewTest() override { DownloadManager::shared().pauseAll(); }

    std::shared_ptr<DownloadView> sheet(const std::string& url, const std::string& name = "notes.pdf")
    {
        auto view = std::make_shared<DownloadView>("切换日期", url, name, host_);
        view->showInViewController(*host_);
        return view;
    }
    bool sheetShown() const { return !platform::PopupPresenter::shown().empty(); }
    // Worked out anew at each call, so it follows the current login name. It must not be called
    // while the name is empty, as there is then no path to dereference.
    std::string target() const { return *DownloadFolder::targetPath("notes.pdf"); }

    std::shared_ptr<SheetHost> host_ = std::make_shared<SheetHost>();
    UiDriver ui_;
};

} // namespace

TEST_F(DownloadViewTest, ShowsProgressThenPausesAndResumesToTheWholeFile)
{
    RangeFileServer server(RangeFileServer::makeContent(3500000));
    struct Point {
        size_t bytes;
        const char* percent;
        const char* sizes;
    };
    // 900 of 3500000 bytes is 0.03 %, cut to "0%". 1750000 / 1048576 is 1.67 and 3500000 / 1048576
    // is 3.34, cut to "1 M" and "3 M".
    for (const Point& p : {Point{900, "0%", "900 Bytes/3 M"}, Point{1750000, "50%", "1 M/3 M"}}) {
        SCOPED_TRACE(p.bytes);
        // Without this the second round would resume from the 900 bytes of the first instead of
        // starting at zero. In the first round there may be nothing to remove, which is no error.
        std::filesystem::remove(platform::HttpDownloadOperation::tempPathFor(target()));
        server.stallNextAfter(p.bytes);
        auto view = sheet(server.url());
        ASSERT_TRUE(sheetShown());
        // The stalled server holds the count still, so an exact match can be awaited and the
        // labels read without racing the transfer.
        ASSERT_TRUE(MainLoopWait::until(
            [&] { return view->task() && view->task()->done() == static_cast<long long>(p.bytes); }));
        EXPECT_EQ(view->progressLabel()->text(), p.percent);
        EXPECT_EQ(view->Rate()->text(), p.sizes);
        ASSERT_TRUE(ui_.tap(*view->cancelButton()));
        ui_.finishAnimations();
        EXPECT_FALSE(sheetShown());
        EXPECT_TRUE(ui_.overlayTexts().empty()) << "a cancel says nothing";
        EXPECT_EQ(host_->completions, 0);
    }
    // A cancel keeps the partial file, and its size is the offset the next request must ask from.
    ASSERT_EQ(std::filesystem::file_size(platform::HttpDownloadOperation::tempPathFor(target())), 1750000u);

    auto view = sheet(server.url());
    ASSERT_TRUE(MainLoopWait::until([&] { return host_->completions == 1; }));
    // Offsets count from 0, so with 1750000 bytes on disk the first one missing is number 1750000.
    EXPECT_EQ(server.http.lastRequest().header("Range"), "bytes=1750000-");
    EXPECT_EQ(RangeFileServer::md5Hex(readWholeFile(target())), RangeFileServer::md5Hex(server.content()));
    ui_.finishAnimations();
    EXPECT_FALSE(sheetShown());
    EXPECT_TRUE(ui_.showsOverlayText("下载成功"));
}

TEST_F(DownloadViewTest, RefusalsAndFailuresSayWhyAndLeaveNoFile)
{
    RangeFileServer server(RangeFileServer::makeContent(1000));
    server.http.route("GET", "/files/gone.pdf",
        [](const auto&) { return testsupport::LoopbackReply::text("<html>gone</html>", "text/html", 404); });
    struct Case {
        const char* name;
        std::function<void()> before;
        std::string url;
        const char* message;
        size_t requests;
    };
    // The last number tells where a case is refused: 0 means before the network is touched, 1
    // means the server was asked and answered 404.
    const Case cases[] = {
        {"a file already there", [&] { writeWholeFile(target(), "mine"); }, server.url(), "文件已存在", 0},
        {"no login name", [] { setLoginName(""); }, server.url(), "请先登录", 0},
        {"not a web address", [] {}, "file:///etc/passwd", "无效的下载链接", 0},
        {"a missing file", [] {}, server.http.url("/files/gone.pdf"), "无效的下载链接", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The login is restored before the folder is cleared, since the case without a name leaves
        // no folder to dereference. Clearing removes the "mine" file, which would otherwise make
        // the later cases end in "文件已存在".
        setLoginName("parent01");
        std::filesystem::remove_all(*DownloadFolder::userFolder());
        server.http.clearRequests();
        c.before();
        auto view = sheet(c.url);
        ASSERT_TRUE(MainLoopWait::until([&] { return ui_.showsOverlayText(c.message); }));
        ui_.finishAnimations();
        EXPECT_FALSE(sheetShown());
        EXPECT_EQ(server.http.requestCount(), c.requests);
        EXPECT_EQ(host_->completions, 0);
        // Gives the message time to go. The last two cases expect the same text, so a leftover one
        // would satisfy the wait too early.
        ui_.advance(2);
    }
    setLoginName("parent01");
    // The HTML body of the 404 must not have been stored under the document's name.
    EXPECT_FALSE(std::filesystem::exists(target()));
}

TEST_F(DownloadViewTest, ATapOutsideClosesTheSheetAndTheFileStillArrivesSilently)
{
    RangeFileServer server(RangeFileServer::makeContent(200000));
    // Holds the answer back so that the tap lands while the download is still running.
    server.delayNext(0.3);
    auto view = sheet(server.url());
    ASSERT_TRUE(sheetShown());
    ui_.tapAt(platform::Point{20, 120});
    ui_.finishAnimations();
    EXPECT_FALSE(sheetShown());
    // Gives up the test's own hold on the sheet. With no delegate call to expect, the wait below
    // asks the manager whether the target is still being fetched.
    view.reset();
    ASSERT_TRUE(MainLoopWait::until([&] { return !DownloadManager::shared().running(target()); }));
    EXPECT_EQ(readWholeFile(target()), server.content());
    EXPECT_EQ(host_->completions, 0);
    EXPECT_TRUE(ui_.overlayTexts().empty());
}

TEST_F(DownloadViewTest, AnotherUsersFinishedFileIsNotTheirsToOpen)
{
    RangeFileServer server(RangeFileServer::makeContent(5000));
    setLoginName("parent02");
    const std::string theirs = *DownloadFolder::targetPath("notes.pdf");
    writeWholeFile(theirs, "parent02's copy");
    setLoginName("parent01");
    auto view = sheet(server.url());
    ASSERT_TRUE(MainLoopWait::until([&] { return host_->completions == 1; }));
    // One request shows that the file was really fetched and that the other user's file of the
    // same name was not taken for it.
    EXPECT_EQ(server.http.requestCount(), 1u);
    EXPECT_EQ(readWholeFile(target()), server.content());
    EXPECT_EQ(readWholeFile(theirs), "parent02's copy");
}

TEST(DownloadViewSizes, SizesAreTruncatedBytesKilobytesAndMegabytes)
{
    // The pairs sit on both sides of each unit's limit: 1048575 / 1024 is 1023.99 and stays "1023
    // K", one byte more is "1 M".
    const std::pair<long long, const char*> cases[] = {{0, "0 Bytes"}, {1023, "1023 Bytes"}, {1024, "1 K"},
        {1048575, "1023 K"}, {1048576, "1 M"}, {3500000, "3 M"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(DownloadView::getFileLength(bytes), text) << bytes;
}
