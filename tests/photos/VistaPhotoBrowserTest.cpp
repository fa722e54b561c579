// The photo browser: pages shown and reused while paging, zoom limits, the
// single tap that closes an overlay and the double tap that cancels it, bars,
// saving, deleting and comments; pictures come from a loopback server.
#include "PhotoPictures.h"

#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"

#include "widgets/VistaPhoto.h"
#include "widgets/VistaPhotoBrowser.h"
#include "widgets/VistaPhotoLoadingView.h"
#include "widgets/VistaPhotoToolbar.h"
#include "widgets/VistaPhotoView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/SavedPhotosAlbum.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hs;
using namespace platform;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;

namespace {

// The calling screen: a row of thumbnails.
struct VistaGridScreen : ViewController {
    // Empty until the view loads. The fixture's photos() indexes it, so a test has to show the
    // grid first.
    std::vector<std::shared_ptr<ImageView>> thumbs;
    void viewDidLoad() override
    {
        // The thumbnails start at x 10, 70, 130, 190 and 250. The first frame, 10, 100, 50, 50, is
        // where the closing flight of the overlay has to end.
        for (int i = 0; i < 5; ++i) {
            auto thumb = std::make_shared<ImageView>(Rect(10 + 60 * i, 100, 50, 50));
            thumb->setImage(photostest::twoColourPicture(50, 50, {200, 200, 200}, {90, 90, 90}));
            thumb->setClipsToBounds(true);
            view()->addSubview(thumb);
            thumbs.push_back(thumb);
        }
    }
};

// Records what the browser reports. On a deletion it also notes how many screens the navigation
// holds at that very moment, which shows whether the browser had already left.
struct VistaDelegateLog : VistaPhotoBrowserDelegate {
    std::vector<unsigned> deleted;
    std::vector<size_t> stackWhenDeleted;
    std::vector<unsigned> comments;
    // Set by pushAlbumPage. While it is empty, a deletion is recorded with a size of 0.
    std::function<size_t()> stackSize;
    void photoBrowserDeletePhoto(VistaPhotoBrowser&, unsigned index) override
    {
        deleted.push_back(index);
        stackWhenDeleted.push_back(stackSize ? stackSize() : 0);
    }
    void photoBrowserDeselectedOpenCommentAtIndex(VistaPhotoBrowser&, unsigned index) override
    {
        comments.push_back(index);
    }
};

// Holds what the browser tests share: the server, the thumbnail grid and the delegate log. A test
// shows the grid, opens the browser through pushAlbumPage or showOverlay, waits until a photo has
// its image, and then advances the clock to let animations finish.
class VistaPhotoBrowserTest : public ScreenTest {
protected:
    LoopbackHttpServer pictures;
    // Made anew for each test. photos() reads this member when it is called, so a test that
    // replaces the grid must do so before it opens a browser.
    std::shared_ptr<VistaGridScreen> grid = std::make_shared<VistaGridScreen>();
    std::shared_ptr<VistaDelegateLog> log = std::make_shared<VistaDelegateLog>();

    VistaPhotoBrowserTest()
    {
        RemoteImageCache::sharedCache().clearMemory();
        RemoteImageCache::sharedCache().clearDisk();
        // The loader is shared by the whole process, so addresses that failed in one test would
        // otherwise still be known as failed in the next.
        RemoteImageLoader::sharedLoader().forgetFailedURLs();
        // One wide picture for each of the five thumbnails, 640 by 480, twice as wide as a page of
        // 320.
        for (int i = 0; i < 5; ++i)
            photostest::servePicture(pictures, "p" + std::to_string(i) + ".png", 640, 480);
        // Half as wide as a page, for the case in which a picture is stretched rather than shrunk.
        photostest::servePicture(pictures, "narrow.png", 160, 100);
        photostest::servePicture(pictures, "anim.gif", 100, 100);
    }
    // Undoes what would outlast the test: loads still running in the shared loader, and the
    // album's refusal, which is a static setting.
    ~VistaPhotoBrowserTest() override
    {
        RemoteImageLoader::sharedLoader().cancelAll();
        SavedPhotosAlbum::setAccessDenied(false);
    }

    // How many requests for `path` the picture server has had.
    size_t asked(const std::string& path) const
    {
        // Kept in one local so that both ends of the count belong to the same list.
        const auto requests = pictures.requests();
        return static_cast<size_t>(
            std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == path; }));
    }

    // Builds photos tied to the first thumbnails of the grid. The count may be at most 5, as there
    // are five thumbnails and five numbered pictures. A name in first replaces the address of
    // photo 0 only.
    std::vector<std::shared_ptr<VistaPhoto>> photos(int count, const std::string& first = "")
    {
        std::vector<std::shared_ptr<VistaPhoto>> list;
        for (int i = 0; i < count; ++i) {
            auto photo = std::make_shared<VistaPhoto>();
            photo->url = i == 0 && !first.empty() ? pictures.url("/" + first)
                                                  : pictures.url("/p" + std::to_string(i) + ".png");
            photo->setSrcImageView(grid->thumbs[static_cast<size_t>(i)]);
            photo->desc = "照片 " + std::to_string(i + 1);
            list.push_back(photo);
        }
        return list;
    }

    // An album page pushed over the grid, as the album screen opens it.
    std::shared_ptr<VistaPhotoBrowser> pushAlbumPage(
        UiDriver& ui, int count, unsigned index, bool canDelete = true)
    {
        // Type 1 gives the page with bars that is pushed onto the navigation. The other helper
        // uses type 0, which has no title bar.
        auto browser = std::make_shared<VistaPhotoBrowser>();
        browser->setDelegate(log);
        browser->setCurrentPhotoIndex(index);
        browser->setPhotos(photos(count));
        browser->setCanDeletePhoto(canDelete);
        browser->setPhotoBrowserType(1);
        navigation->pushViewController(browser, false);
        ui.layout();
        // Captures its own copy of the navigation pointer. The size is 2 while the browser lies
        // over the grid and 1 once it has been popped.
        log->stackSize = [nav = navigation] { return nav->viewControllers().size(); };
        return browser;
    }

    // An overlay over the key window, as the feed opens it.
    std::shared_ptr<VistaPhotoBrowser> showOverlay(const std::string& name = "")
    {
        // Always a single photo. The browser is not pushed: show() puts its view straight into the
        // window and makes it a child of the screen below.
        auto browser = std::make_shared<VistaPhotoBrowser>();
        browser->setCurrentPhotoIndex(0);
        browser->setPhotos(photos(1, name));
        browser->setPhotoBrowserType(0);
        browser->show();
        return browser;
    }

    static bool loaded(const VistaPhoto& photo) { return photo.image != nullptr; }
};

// Turns page tags back into photo indexes by taking off the base: tag 1003 stands for index 3. The
// list is sorted so that the tests do not depend on the order in which the browser keeps its
// pages.
std::vector<int> vistaPageIndexes(const VistaPhotoBrowser& browser)
{
    std::vector<int> indexes;
    for (const auto& page : browser.visiblePages())
        indexes.push_back(page->tag() - VistaPhotoBrowser::kPageTagBase);
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

} // namespace

// Moves the pager to chosen offsets and checks after each which pages exist, where the others went
// and whether a reused page was fully given its new photo.
TEST_F(VistaPhotoBrowserTest, PagingShowsOnlyThePagesInViewAndReusesAtMostTwo)
{
    UiDriver ui = show(grid);
    auto browser = pushAlbumPage(ui, 5, 0);
    auto& pager = *browser->pager();
    // The pager is 340 wide although a page is 320: each page has a margin of 10 on either side,
    // so page i starts at i * 340 + 10.
    const double W = pager.frame().width();
    EXPECT_EQ(W, 340);
    EXPECT_EQ(vistaPageIndexes(*browser), std::vector<int>({0}));
    auto first = browser->pageAt(0);
    EXPECT_EQ(first->frame(), Rect(10, 0, 320, 568));

    // Half way between two pages both exist.
    pager.setContentOffset({W / 2, 0});
    // At offset 170 the pager shows the stretch from 170 to 510, which touches both page 0, up to
    // 340, and page 1, from 340 on.
    EXPECT_EQ(vistaPageIndexes(*browser), std::vector<int>({0, 1}));
    auto second = browser->pageAt(1);
    EXPECT_EQ(second->frame().x(), W + 10);

    pager.setContentOffset({3 * W, 0});
    // At offset 1020 the stretch shown is exactly that of page 3, and the pages beside it are not
    // counted as visible.
    EXPECT_EQ(vistaPageIndexes(*browser), std::vector<int>({3}));
    // Pages 0 and 1 went to the pool and page 3 came out of it.
    auto third = browser->pageAt(3);
    // Either of the two retired pages may be taken, so the test does not settle which. The other
    // one stays behind in the pool, hence the count of 1.
    EXPECT_TRUE(third == first || third == second);
    EXPECT_EQ(browser->reusablePageCount(), 1u);
    // Tag and photo must both be replaced on reuse. With the old tag the page would be found under
    // its former index.
    EXPECT_EQ(third->tag(), 1003);
    EXPECT_EQ(third->photo(), browser->photos()[3]);
    EXPECT_EQ(browser->currentPhotoIndex(), 3u);
    // The label counts from 1 while the index counts from 0, so index 3 of five photos reads "4 /
    // 5".
    EXPECT_EQ(browser->toolbar()->indexLabel()->text(), "4 / 5");
    EXPECT_EQ(browser->toolbar()->descLabel()->text(), "照片 4");
    // Only the pager's visible pages are in it.
    int inPager = 0;
    // The comparison adds 1 for each subview that is a photo page and 0 for others. A page sent to
    // the pool must also have been taken out of the pager.
    for (const auto& v : pager.subviews())
        inPager += std::dynamic_pointer_cast<VistaPhotoView>(v) != nullptr;
    EXPECT_EQ(inPager, 1);

    // A finger's fling turns one page and lays the pages out again.
    UiMotion(ui).fling(*browser->view(), -200, 0);
    ui.advance(2);
    // One fling goes from 1020 to 1360, a single page, which is also the last of the five.
    EXPECT_EQ(pager.contentOffset().x, 4 * W);
    EXPECT_EQ(vistaPageIndexes(*browser), std::vector<int>({4}));
    EXPECT_LE(browser->reusablePageCount(), 2u);
}

// With one photo there is nothing to page to. Setting the same offset and the same index again
// must neither drop the page nor send it to the pool.
TEST_F(VistaPhotoBrowserTest, OneLonePhotoHasNoPoolAndKeepsItsPage)
{
    UiDriver ui = show(grid);
    auto browser = pushAlbumPage(ui, 1, 0);
    EXPECT_EQ(vistaPageIndexes(*browser), std::vector<int>({0}));
    // No position label is made for a single photo, so code that reads it has to allow for null.
    EXPECT_EQ(browser->toolbar()->indexLabel(), nullptr);
    browser->pager()->setContentOffset({0, 0});
    browser->setCurrentPhotoIndex(0);
    EXPECT_EQ(vistaPageIndexes(*browser), std::vector<int>({0}));
    EXPECT_EQ(browser->reusablePageCount(), 0u);
    // The content is just one page wide, which leaves no room to scroll.
    EXPECT_EQ(browser->pager()->contentSize().width, browser->pager()->frame().width());
}

// Follows the opening: the page is chosen, the thumbnail is emptied while its picture flies, then
// it gets the picture back and the large one is in place.
TEST_F(VistaPhotoBrowserTest, OpensOnTheTappedPhotoWithItsAnimationOnlyAndLoadsItsPicture)
{
    UiDriver ui = show(grid);
    // Kept before the browser opens, because the thumbnail loses its image during the animation
    // and must get this same object back.
    auto thumbImage = grid->thumbs[2]->image();
    auto browser = pushAlbumPage(ui, 5, 2);
    EXPECT_EQ(browser->pager()->contentOffset().x, 2 * 340);
    EXPECT_EQ(vistaPageIndexes(*browser), std::vector<int>({2}));
    // The thumbnail lifts off the grid while the picture grows out of it.
    EXPECT_EQ(grid->thumbs[2]->image(), nullptr);
    // Only the tapped thumbnail is lifted; its neighbours keep their pictures.
    EXPECT_NE(grid->thumbs[1]->image(), nullptr);
    // The flag is already off for the tapped photo, as its page has been shown, and it is off for
    // the neighbour too, so paging there plays no opening animation.
    EXPECT_FALSE(browser->photos()[2]->firstShow);
    EXPECT_FALSE(browser->photos()[1]->firstShow);

    ASSERT_TRUE(MainLoopWait::until([&] { return loaded(*browser->photos()[2]); }));
    // Runs the clock to the end of the opening, after which the thumbnail has to be filled again.
    ui.advance(VistaPhotoView::kOpenDuration);
    EXPECT_EQ(grid->thumbs[2]->image(), thumbImage);
    auto page = browser->pageAt(2);
    ASSERT_NE(page->imageView()->image(), nullptr);
    EXPECT_EQ(page->imageView()->image()->pixelWidth(), 640);
    // 640 by 480 fitted to a width of 320 is 240 high, and (568 - 240) / 2 = 164 centres it on the
    // page.
    EXPECT_EQ(page->imageView()->frame(), Rect(0, 164, 320, 240));
    // The neighbours were fetched into the cache.
    EXPECT_TRUE(MainLoopWait::until(
        "both neighbours asked for", [&] { return asked("/p1.png") && asked("/p3.png"); }));
}

TEST_F(VistaPhotoBrowserTest, ZoomLimitsFollowThePictureWidthOnAScaleTwoScreen)
{
    UiDriver ui = show(grid);
    auto browser = pushAlbumPage(ui, 2, 0);
    ASSERT_TRUE(MainLoopWait::until([&] { return loaded(*browser->photos()[0]); }));
    ui.advance(1);
    auto wide = browser->pageAt(0);
    // The smallest zoom is the one that fits the width: 320 / 640 = 0.5. At the largest, 1, the
    // picture is 640 points wide, twice the page.
    EXPECT_DOUBLE_EQ(wide->minimumZoomScale(), 0.5);
    EXPECT_DOUBLE_EQ(wide->maximumZoomScale(), 1);
    EXPECT_DOUBLE_EQ(wide->zoomScale(), 0.5);
    // Four times 0.5 would be 2, so the pinch asks for more than is allowed and the zoom must
    // settle at 1.
    UiMotion(ui).pinch(*wide, 4);
    ui.advance(1);
    EXPECT_DOUBLE_EQ(wide->zoomScale(), 1);
    EXPECT_EQ(wide->imageView()->frame().width(), 640);

    // A picture narrower than the page is stretched to it and cannot zoom.
    auto narrowPhoto = std::make_shared<VistaPhoto>();
    narrowPhoto->url = pictures.url("/narrow.png");
    // The page is used by itself here, with neither browser nor thumbnail, so no opening animation
    // starts from another view.
    auto page = VistaPhotoView::create(Rect(0, 0, 320, 568));
    page->setPhoto(narrowPhoto);
    ASSERT_TRUE(MainLoopWait::until([&] { return loaded(*narrowPhoto); }));
    // Fitting the width would need 320 / 160 = 2, which is above 1. The minimum is held at 1 and
    // equals the maximum, which leaves no range for a pinch.
    EXPECT_DOUBLE_EQ(page->minimumZoomScale(), 1);
    EXPECT_DOUBLE_EQ(page->maximumZoomScale(), 1);
    // Stretched from 160 to 320 wide, the height grows from 100 to 200, and (568 - 200) / 2 = 184
    // centres it.
    EXPECT_EQ(page->imageView()->frame(), Rect(0, 184, 320, 200));
    EXPECT_TRUE(page->isScrollEnabled());
}

// Drives two pages without a browser, one whose transfer never ends and one whose address fails,
// and checks that neither can be scrolled.
TEST_F(VistaPhotoBrowserTest, ProgressWhileLoadingAndTheFailureText)
{
    UiDriver ui = show(grid);
    // Half the picture arrives, then the transfer stalls.
    const std::string body
        = photostest::pngBytes(photostest::twoColourPicture(400, 300, {1, 2, 3}, {4, 5, 6}));
    // The bytes are captured by value because the server belongs to the fixture and outlives the
    // locals of this test.
    pictures.route("GET", "/stall.png", [body](const auto&) {
        auto reply = LoopbackReply::text(body, "image/png");
        reply.stallAfterBytes = body.size() / 2;
        return reply;
    });
    pictures.route(
        "GET", "/missing.png", [](const auto&) { return LoopbackReply::text("no", "text/plain", 404); });
    auto stalled = std::make_shared<VistaPhoto>();
    stalled->url = pictures.url("/stall.png");
    auto page = VistaPhotoView::create(Rect(0, 0, 320, 568));
    page->setPhoto(stalled);
    // Scrolling is off from the moment the photo is set and comes back only with a loaded picture,
    // as the zoom test shows for the narrow one.
    EXPECT_FALSE(page->isScrollEnabled());
    ASSERT_TRUE(MainLoopWait::until([&] { return page->loadingView()->progress() > 0; }));
    // The transfer has halted for good, so the progress cannot reach 1 while these lines run.
    EXPECT_LT(page->loadingView()->progress(), 1);
    EXPECT_EQ(page->loadingView()->superview(), page.get());

    auto missing = std::make_shared<VistaPhoto>();
    missing->url = pictures.url("/missing.png");
    auto failed = VistaPhotoView::create(Rect(0, 0, 320, 568));
    failed->setPhoto(missing);
    ASSERT_TRUE(MainLoopWait::until([&] { return failed->loadingView()->isFailed(); }));
    EXPECT_EQ(failed->loadingView()->displayText(), "网络不给力，图片下载失败");
    // The loading view stays on the page after a failure, since it is what carries the text.
    EXPECT_EQ(failed->loadingView()->superview(), failed.get());
    EXPECT_FALSE(failed->isScrollEnabled());
    // Shown again, the page tries once more.
    const size_t before = asked("/missing.png");
    failed->setPhoto(missing);
    ASSERT_TRUE(MainLoopWait::until([&] { return asked("/missing.png") > before; }));
}

// A tap does not close the overlay at once: it starts a short wait in which a second tap can still
// turn it into a zoom. The test goes through zooming in, zooming out and closing on the same
// browser.
TEST_F(VistaPhotoBrowserTest, OverlayClosesIntoItsThumbnailUnlessADoubleTapFollows)
{
    UiDriver ui = show(grid);
    auto thumbImage = grid->thumbs[0]->image();
    auto browser = showOverlay();
    // The view lies directly in the window while the controller is a child of the grid. Closing
    // has to undo both, which the last two checks confirm.
    EXPECT_EQ(browser->view()->superview(), window.get());
    EXPECT_EQ(browser->parentViewController(), grid.get());
    EXPECT_EQ(browser->titleBar(), nullptr);
    ASSERT_TRUE(MainLoopWait::until([&] { return loaded(*browser->photos()[0]); }));
    ui.advance(1);
    auto page = browser->pageAt(0);
    const Point middle{160, 284};

    // A double tap within 0.2 s of the first tap zooms instead of closing.
    ui.tapAt(middle, 1);
    // 0.1 s is inside the wait, so the close is still pending when the second tap comes.
    ui.advance(0.1);
    ui.tapAt(middle, 2);
    // Runs well past the wait and the closing flight, so a close that had not been cancelled would
    // show in the next line.
    ui.advance(1);
    EXPECT_EQ(browser->view()->superview(), window.get());
    EXPECT_DOUBLE_EQ(page->zoomScale(), page->maximumZoomScale());
    // Another double tap at the maximum zooms back out.
    ui.tapAt(middle, 1);
    ui.tapAt(middle, 2);
    ui.advance(1);
    EXPECT_DOUBLE_EQ(page->zoomScale(), page->minimumZoomScale());
    EXPECT_EQ(browser->view()->superview(), window.get());

    // One tap: the picture flies back into the thumbnail and the browser goes.
    ui.tapAt(middle, 1);
    // After the wait the flight begins, and the thumbnail is emptied so that its picture is not
    // seen twice.
    ui.advance(VistaPhotoView::kHideDelay);
    EXPECT_EQ(grid->thumbs[0]->image(), nullptr);
    // The small extra lets the work at the end of the animation run too: giving the thumbnail its
    // image back and removing the browser.
    ui.advance(VistaPhotoView::kCloseDuration + 0.05);
    // The picture ends exactly on the frame of the first thumbnail, so the change from one to the
    // other does not show.
    EXPECT_EQ(page->imageView()->frame(), Rect(10, 100, 50, 50));
    // In flight the page shows the photo's captured likeness of the thumbnail, not the full
    // picture.
    EXPECT_EQ(page->imageView()->image(), browser->photos()[0]->capture());
    EXPECT_EQ(grid->thumbs[0]->image(), thumbImage);
    EXPECT_EQ(browser->view()->superview(), nullptr);
    EXPECT_EQ(browser->parentViewController(), nullptr);
}

// A thumbnail tapped while its own picture was still loading: the browser kept
// the grey stand-in it showed. The picture lands on the thumbnail (as its loader
// sets it) while the browser is open, or while the closing flight is on its way:
// once the browser has gone, the thumbnail shows its own picture.
TEST_F(VistaPhotoBrowserTest, AThumbnailGetsItsOwnPictureBackWhenItArrivedWhileTheBrowserWasOpen)
{
    // Runs the same story twice and changes only the moment at which the thumbnail's own picture
    // arrives. The trace names the case in a failure message.
    for (const bool duringTheFlight : {false, true}) {
        SCOPED_TRACE(duringTheFlight ? "arrives during the closing flight" : "arrives while open");
        // A new grid for each round, since the first round leaves its thumbnail with another
        // picture. It has to be replaced before showOverlay, which reads the member.
        grid = std::make_shared<VistaGridScreen>();
        UiDriver ui = show(grid);
        auto loading = photostest::twoColourPicture(50, 50, {128, 128, 128}, {128, 128, 128});
        auto own = photostest::twoColourPicture(50, 50, {220, 40, 40}, {40, 40, 220});
        // Set before the browser opens, so the grey picture is the one the browser finds on the
        // thumbnail and keeps.
        grid->thumbs[0]->setImage(loading);
        auto browser = showOverlay();
        ASSERT_TRUE(MainLoopWait::until([&] { return loaded(*browser->photos()[0]); }));
        ui.advance(1);
        auto page = browser->pageAt(0);
        if (!duringTheFlight)
            grid->thumbs[0]->setImage(own);

        ui.tapAt({160, 284}, 1);
        ui.advance(VistaPhotoView::kHideDelay);
        EXPECT_EQ(grid->thumbs[0]->image(), nullptr) << "the thumbnail is lifted for the flight";
        // The thumbnail is empty at this point. The end of the flight must not write the kept grey
        // picture over the one that arrives here.
        if (duringTheFlight)
            grid->thumbs[0]->setImage(own);
        ui.advance(VistaPhotoView::kCloseDuration + 0.05);
        ASSERT_EQ(browser->view()->superview(), nullptr);
        // The thumbnail's newest picture must win over the one the browser kept.
        EXPECT_EQ(grid->thumbs[0]->image(), own);
        // Checked only for the picture that arrived while the browser was open, as it was on the
        // thumbnail before the flight began.
        if (!duringTheFlight) {
            // The flight lands on a likeness of the picture the thumbnail shows now.
            ASSERT_NE(page->imageView()->image(), nullptr);
            EXPECT_EQ(photostest::pixelAt(*page->imageView()->image(), 4, 25),
                (std::array<std::uint8_t, 3>{220, 40, 40}));
        }
    }
}

TEST_F(VistaPhotoBrowserTest, AGifIsLoadedOnlyOnceTheOpeningAnimationEnded)
{
    UiDriver ui = show(grid);
    auto browser = showOverlay("anim.gif");
    // Runs the work already queued without moving the clock on, so a load started directly on
    // opening would have reached the server by now.
    ui.runPending();
    EXPECT_EQ(pictures.requestCount(), 0u);
    ui.advance(VistaPhotoView::kOpenDuration);
    ASSERT_TRUE(MainLoopWait::until([&] { return loaded(*browser->photos()[0]); }));
    // Exactly one request: the load was only put off, not repeated, and a single photo has no
    // neighbours to fetch.
    EXPECT_EQ(pictures.requestCount(), 1u);
}

// On a pushed page a single tap toggles the bars, where on an overlay it would close the browser.
TEST_F(VistaPhotoBrowserTest, SingleTapsHideAndShowTheBarsOfTheAlbumPage)
{
    UiDriver ui = show(grid);
    auto browser = pushAlbumPage(ui, 3, 0);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_NE(browser->titleBar(), nullptr);
    EXPECT_EQ(browser->titleBar()->frame(), Rect(0, 20, 320, 44));
    // The toolbar takes the lowest 100 points: 468 + 100 = 568, the height of the view.
    EXPECT_EQ(browser->toolbar()->frame(), Rect(0, 468, 320, 100));
    ui.advance(1);
    ui.tapAt({160, 284});
    ui.advance(VistaPhotoBrowser::kBarsDuration);
    EXPECT_TRUE(browser->barsHidden());
    EXPECT_EQ(browser->titleBar()->alpha(), 0);
    EXPECT_EQ(browser->toolbar()->alpha(), 0);
    // Keeps the two taps far enough apart that the second is a new single tap and not half of a
    // double one.
    ui.advance(1);
    ui.tapAt({160, 284});
    ui.advance(1);
    EXPECT_FALSE(browser->barsHidden());
    EXPECT_EQ(browser->titleBar()->alpha(), 1);
    // Two single taps later the browser is still on screen, so the tap was not taken as a close.
    EXPECT_EQ(browser->view()->superview() != nullptr, true);
}

// Saves once with success, then once more with the album refusing, and checks the notice, the
// button and the number of saved files each time.
TEST_F(VistaPhotoBrowserTest, SavesToTheAlbumWithItsNoticeAndReportsAFailure)
{
    UiDriver ui = show(grid);
    auto browser = pushAlbumPage(ui, 2, 0);
    ASSERT_TRUE(MainLoopWait::until([&] { return loaded(*browser->photos()[0]); }));
    ui.advance(1);
    auto save = browser->toolbar()->saveButton();
    ASSERT_TRUE(ui.tap(*save));
    ui.runPending();
    ASSERT_EQ(SavedPhotosAlbum::savedPaths().size(), 1u);
    // 640 pixels is the width of the loaded picture. The thumbnail would have given 50.
    EXPECT_EQ(Image::fromFile(SavedPhotosAlbum::savedPaths()[0])->pixelWidth(), 640);
    EXPECT_TRUE(ui.showsOverlayText("成功保存到相册"));
    EXPECT_TRUE(browser->photos()[0]->save);
    // The button goes off with the photo's save flag, so the same picture cannot be saved twice in
    // a row.
    EXPECT_FALSE(save->isEnabled());
    ui.advance(2);
    EXPECT_FALSE(ui.showsOverlayText("成功保存到相册"));

    // Paging away and back makes it savable again; a refused album fails.
    browser->pager()->setContentOffset({340, 0});
    // Going to the second page and back makes the toolbar set its button anew for the photo shown.
    browser->pager()->setContentOffset({0, 0});
    EXPECT_TRUE(save->isEnabled());
    SavedPhotosAlbum::setAccessDenied(true);
    ASSERT_TRUE(ui.tap(*save));
    ui.runPending();
    EXPECT_TRUE(ui.showsOverlayText("保存失败"));
    // A failed attempt must leave the button usable, so that saving can be tried again.
    EXPECT_TRUE(save->isEnabled());
    // Still the one path from the first save, so the refused attempt added nothing.
    EXPECT_EQ(SavedPhotosAlbum::savedPaths().size(), 1u);
}

TEST_F(VistaPhotoBrowserTest, DeletingClosesTheBrowserBeforeTheDelegateHearsTheIndex)
{
    UiDriver ui = show(grid);
    auto browser = pushAlbumPage(ui, 4, 1);
    // The browser was opened at index 1 and is paged to 2. The delegate must hear the page on
    // show, not the one it was opened with.
    browser->pager()->setContentOffset({2 * 340, 0});
    ASSERT_TRUE(ui.tapId("vista.delete"));
    ASSERT_NE(ui.topAlert(), nullptr);
    EXPECT_EQ(ui.topAlert()->title(), "图片");
    EXPECT_EQ(ui.topAlert()->message(), "需要删除这张照片吗?");
    ASSERT_TRUE(ui.answerAlert("取消"));
    EXPECT_TRUE(log->deleted.empty());
    // The grid and the browser: cancelling the alert closes nothing.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    ASSERT_TRUE(ui.tapId("vista.delete"));
    ASSERT_TRUE(ui.answerAlert("确认"));
    ASSERT_EQ(log->deleted, std::vector<unsigned>({2}));
    // The size noted inside the callback is 1, so the browser was already off the stack. The
    // delegate can therefore change the screens itself without the browser in the way.
    EXPECT_EQ(log->stackWhenDeleted, std::vector<size_t>({1}));
    ui.finishAnimations();
    // The browser hides the navigation bar while it is open and has to give it back to the grid.
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

// Opens the page with deleting switched off, so the button must be missing altogether and not
// merely disabled.
TEST_F(VistaPhotoBrowserTest, TheCommentButtonNamesThePageAndNoDeleteButtonUnlessAllowed)
{
    UiDriver ui = show(grid);
    auto browser = pushAlbumPage(ui, 3, 0, false);
    EXPECT_EQ(ui.findById("vista.delete"), nullptr);
    browser->pager()->setContentOffset({340, 0});
    ASSERT_TRUE(ui.tap(*browser->toolbar()->commentButton()));
    // Index 1 after moving on by one page: the button reads the current page when it is tapped,
    // counted from 0.
    EXPECT_EQ(log->comments, std::vector<unsigned>({1}));
}
