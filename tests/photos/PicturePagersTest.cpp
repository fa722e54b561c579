// The cyclic picture pager's three-page window and the banner's wrap-around
// and tap tags, driven by a finger.
#include "support/UiDriver.h"
#include "support/UiMotion.h"

#include "widgets/CycleScrollView.h"
#include "widgets/EScrollerView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hs;
using namespace platform;

namespace {

// Puts one pager on an otherwise empty screen. Content is read once, when the view loads, and may
// be null, which leaves the screen empty.
struct PagerHost : ViewController {
    View::Ptr content;
    void viewDidLoad() override
    {
        if (content)
            view()->addSubview(content);
    }
};

// Keeps the reported pages in the order they arrive, scrolling apart from tapping. These page
// numbers count from 1.
struct CycleLog : CycleScrollViewDelegate {
    std::vector<int32_t> scrolled;
    std::vector<int32_t> selected;
    void cycleScrollViewDelegateDidScrollImageView(CycleScrollView&, int32_t page) override
    {
        scrolled.push_back(page);
    }
    void cycleScrollViewDelegateDidSelectImageView(CycleScrollView&, int32_t page) override
    {
        selected.push_back(page);
    }
};

// Collects the positions of tapped pictures, which count from 0, unlike the page numbers of the
// cyclic pager.
struct BannerLog : EScrollerViewDelegate {
    std::vector<unsigned> taps;
    void EScrollerViewDidClicked(unsigned index) override { taps.push_back(index); }
};

// The names repeat after three: n = 5 gives guide01, guide02, guide03, guide01, guide02. The tests
// keep the returned list because they compare images by pointer, not by content.
std::vector<ImagePtr> pagerPictures(int n)
{
    std::vector<ImagePtr> list;
    for (int i = 0; i < n; ++i)
        list.push_back(Image::named("guide0" + std::to_string(i % 3 + 1)));
    return list;
}

// The content is set before the window is shown, as the host adds it only while its view loads.
// The layout pass gives the pager its frames before a test reads them.
UiDriver pagerShow(const View::Ptr& content)
{
    auto host = std::make_shared<PagerHost>();
    host->content = content;
    UiDriver ui(UiDriver::showInWindow(host));
    ui.layout();
    return ui;
}

} // namespace

// Uses five pictures and crosses the seam between last and first in both directions, checking
// after the first turn that the window was filled again around the new page.
TEST(CycleScrollView, KeepsThreePagesAndTurnsWithoutEndBothWays)
{
    auto pictures = pagerPictures(5);
    auto pager = CycleScrollView::create(Rect(0, 0, 320, 568), CycleScrollView::kHorizontal, pictures);
    auto log = std::make_shared<CycleLog>();
    pager->setDelegate(log);
    UiDriver ui = pagerShow(pager);
    // The page number counts from 1 and the list from 0, so page 1 is pictures[0] and its
    // neighbours are pictures[4] and pictures[1].
    EXPECT_EQ(pager->curPage(), 1);
    EXPECT_EQ(pager->curImages(), std::vector<ImagePtr>({pictures[4], pictures[0], pictures[1]}));
    EXPECT_EQ(pager->scrollView()->subviews().size(), 3u);
    // The current picture sits on the middle one of three pages, so the pager rests one page width
    // in, at 320.
    EXPECT_EQ(pager->scrollView()->contentOffset(), Point(320, 0));

    // Backwards from the first picture comes the last.
    UiMotion(ui).fling(*pager, 200, 0);
    // Leaves time for the fling to run out and for the pager to settle before its state is read.
    ui.advance(2);
    EXPECT_EQ(pager->curPage(), 5);
    EXPECT_EQ(pager->curImages(), std::vector<ImagePtr>({pictures[3], pictures[4], pictures[0]}));
    // The offset is back at 320 although a page was turned: the three images moved round, not the
    // resting place, so there is a neighbour on either side again.
    EXPECT_EQ(pager->scrollView()->contentOffset(), Point(320, 0));
    EXPECT_EQ(pager->scrollView()->subviews().size(), 3u);
    // Every scroll event was reported with the page as it stood.
    ASSERT_FALSE(log->scrolled.empty());
    EXPECT_EQ(log->scrolled.back(), 5);
    // Page 1 appears more than once because the events sent while the picture was still moving
    // carry the old page. The number changes only when the turn completes.
    EXPECT_EQ(std::count(log->scrolled.begin(), log->scrolled.end(), 1) > 1, true);

    // Forwards from the last comes the first; taps name the current page.
    UiMotion(ui).fling(*pager, -200, 0);
    ui.advance(2);
    EXPECT_EQ(pager->curPage(), 1);
    // The middle of a pager of 320 by 568, where the current page lies.
    ui.tapAt({160, 284});
    ui.advance(1);
    EXPECT_EQ(log->selected, std::vector<int32_t>({1}));
}

// The smallest list that can still turn. Both neighbours are the picture itself, so a fling has to
// end on the same page.
TEST(CycleScrollView, OnePictureFillsAllThreePagesAndStaysOnPageOne)
{
    auto pictures = pagerPictures(1);
    auto pager = CycleScrollView::create(Rect(0, 0, 320, 480), CycleScrollView::kVertical, pictures);
    UiDriver ui = pagerShow(pager);
    EXPECT_EQ(pager->curImages(), std::vector<ImagePtr>(3, pictures[0]));
    // Pages are stacked downwards here: three of 480 make 1440, and the middle one starts at 480.
    EXPECT_EQ(pager->scrollView()->contentSize(), Size(320, 1440));
    EXPECT_EQ(pager->scrollView()->contentOffset(), Point(0, 480));
    UiMotion(ui).fling(*pager, 0, -200);
    ui.advance(2);
    EXPECT_EQ(pager->curPage(), 1);
    // With one picture both neighbours of page 1 wrap back to it: 0 lies below the range and
    // becomes the last page, 2 lies above it and becomes the first.
    EXPECT_EQ(pager->validPageValue(0), 1);
    EXPECT_EQ(pager->validPageValue(2), 1);
}

// Starts on the first picture, flings back to the last and then forward to the first, and taps
// after each step to see which position is reported.
TEST(EScrollerView, WrapsBothWaysAndReportsTheTappedPicturesPosition)
{
    auto banner = EScrollerView::create(
        Rect(0, 0, 320, 186), {"guide01", "guide02", "guide03"}, {"第一张", "第二张", "第三张"});
    auto log = std::make_shared<BannerLog>();
    banner->setDelegate(log);
    UiDriver ui = pagerShow(banner);
    // A copy of the last picture is put in front and a copy of the first at the end. Three
    // pictures thus make five pages, and the real ones occupy pages 1 to 3.
    EXPECT_EQ(banner->imageArray(),
        std::vector<std::string>({"guide03", "guide01", "guide02", "guide03", "guide01"}));
    EXPECT_EQ(banner->scrollView()->contentOffset(), Point(320, 0));
    EXPECT_EQ(banner->noteTitle()->text(), "第一张");
    // The control is 70 wide for three pictures and its middle is at x 160, half the banner's
    // width. With no pictures it is 40 wide, as the last test shows.
    EXPECT_EQ(banner->pageControl()->frame(), Rect(125, 6, 70, 20));
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 3);

    ui.tapAt({160, 90});
    ui.advance(1);
    // The first real picture is on page 1 but is reported as 0, so the copy in front is not
    // counted.
    EXPECT_EQ(log->taps, std::vector<unsigned>({0}));

    // Backwards past the first picture: the copy of the last, then the real last.
    UiMotion(ui).fling(*banner, 200, 0);
    ui.advance(2);
    // The fling ends on page 0, the copy, and the banner then moves to page 3, the real last
    // picture. The two look alike, so the jump cannot be seen.
    EXPECT_EQ(banner->scrollView()->contentOffset(), Point(3 * 320, 0));
    // The page control counts only real pictures, from 0, so page 3 is shown as dot 2.
    EXPECT_EQ(banner->pageControl()->currentPage(), 2);
    EXPECT_EQ(banner->noteTitle()->text(), "第三张");
    ui.tapAt({160, 90});
    ui.advance(1);
    EXPECT_EQ(log->taps.back(), 2u);

    // Forwards past the last picture: the copy of the first, then the real first.
    UiMotion(ui).fling(*banner, -200, 0);
    ui.advance(2);
    // The same jump the other way: from page 4, the copy of the first picture, to page 1.
    EXPECT_EQ(banner->scrollView()->contentOffset(), Point(320, 0));
    EXPECT_EQ(banner->pageControl()->currentPage(), 0);
    EXPECT_EQ(banner->noteTitle()->text(), "第一张");
    ui.tapAt({160, 90});
    ui.advance(1);
    EXPECT_EQ(log->taps.back(), 0u);
}

// Covers the ends of the range: one picture without titles, whose fling must come back to itself,
// and an empty list.
TEST(EScrollerView, OnePictureNoTitlesSecureAddressesAndNoPictures)
{
    auto one = EScrollerView::create(Rect(0, 0, 320, 186), {"https://example.org/a.png"});
    auto log = std::make_shared<BannerLog>();
    one->setDelegate(log);
    UiDriver ui = pagerShow(one);
    // The single picture is its own first and last, so it stands between two copies of itself.
    EXPECT_EQ(one->imageArray().size(), 3u);
    EXPECT_EQ(one->pageControl()->numberOfPages(), 1);
    EXPECT_EQ(one->noteTitle()->text(), "");
    // A secure address is taken as a bundle name: the page stays empty.
    auto page = std::dynamic_pointer_cast<ImageView>(one->scrollView()->subviews()[1]);
    // The cast yields null when the subview is not an image view, so the test stops here before it
    // is used.
    ASSERT_NE(page, nullptr);
    // Either form counts as an empty page: no image at all, or an image object without pixels.
    EXPECT_TRUE(!page->image() || !page->image()->hasPixels());
    UiMotion(ui).fling(*one, -200, 0);
    ui.advance(2);
    // The fling reaches page 2, the copy behind, and the banner returns to page 1 at 320.
    EXPECT_EQ(one->scrollView()->contentOffset(), Point(320, 0));
    ui.tapAt({160, 90});
    ui.advance(1);
    EXPECT_EQ(log->taps, std::vector<unsigned>({0}));

    // With nothing to copy, no extra pages are added either: the list stays empty and the content
    // has no width, so there is nothing to scroll.
    auto none = EScrollerView::create(Rect(0, 0, 320, 186), {});
    EXPECT_TRUE(none->imageArray().empty());
    EXPECT_EQ(none->scrollView()->contentSize().width, 0);
    EXPECT_EQ(none->pageControl()->frame().width(), 40);
    EXPECT_EQ(none->pageControl()->numberOfPages(), 0);
}
