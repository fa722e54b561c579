/*
 * Pages full-screen pictures in a horizontal scroll view, keeping page views for the pages in
 * sight plus a small pool of spare ones. Scrolling drives it: scrollViewDidScroll calls
 * showPhotos, which retires pages that left the screen and has showPhotoViewAtIndex fill the gaps,
 * and then passes the current index to the toolbar. Pages report taps, finished loads and the end
 * of the closing animation back through the delegate methods here. Photos, type and delete
 * permission have to be set before the view loads, because loadView sizes the pager and builds the
 * bars from them.
 */
#include "widgets/VistaPhotoBrowser.h"

#include "core/ViewUtil.h"
#include "widgets/VistaPhoto.h"
#include "widgets/VistaPhotoToolbar.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace hs {

using namespace platform;

void VistaPhotoBrowser::setPhotos(std::vector<std::shared_ptr<VistaPhoto>> photos)
{
    photos_ = std::move(photos);
    // A lone photo's page stays in place for good, so the pool is used from two photos on.
    pagesReused_ = photos_.size() > 1;
    for (size_t i = 0; i < photos_.size(); ++i) {
        photos_[i]->index = static_cast<int32_t>(i);
        // Exactly the photo at the current index gets the opening animation; an index past the end
        // of the list marks none.
        photos_[i]->firstShow = i == currentPhotoIndex_;
    }
}

void VistaPhotoBrowser::setCurrentPhotoIndex(unsigned index)
{
    currentPhotoIndex_ = index;
    for (size_t i = 0; i < photos_.size(); ++i)
        photos_[i]->firstShow = i == index;
    // Before the view loads the index is just kept, and viewDidLoad scrolls to it. On a loaded
    // browser with a pager 340 wide, index 2 moves to offset 680.
    if (isViewLoaded() && pager_) {
        pager_->setContentOffset({index * pager_->frame().width(), 0});
        showPhotos();
    }
}

void VistaPhotoBrowser::loadView()
{
    auto root = std::make_shared<View>(Screen::mainScreen().bounds());
    root->setBackgroundColor(Color::black());
    setView(root);
    // Remembered so that closing the overlay can put the status bar back as it was.
    statusBarHiddenInited_ = Application::sharedApplication().isStatusBarHidden();

    Rect frame = root->bounds();
    // The pager is one gap wider than the screen and shifted left by half of it, so each page slot
    // carries its own gap. On a screen 320 wide it runs from -10 with width 340; at rest the gaps
    // lie off screen, and they show between pictures during a swipe.
    frame = Rect(frame.x() - kPageGap / 2, frame.y(), frame.width() + kPageGap, frame.height());
    pager_ = std::make_shared<ScrollView>(frame);
    pager_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    pager_->setPagingEnabled(true);
    pager_->setShowsHorizontalScrollIndicator(false);
    pager_->setShowsVerticalScrollIndicator(false);
    pager_->setBackgroundColor(Color::clear());
    // The zero height leaves nothing to scroll vertically; three photos at 340 make the content
    // 1020 wide.
    pager_->setContentSize({frame.width() * static_cast<double>(photos_.size()), 0});
    root->addSubview(pager_);
    if (isAlbumPage()) {
        createTitleBar();
        createToolbar();
    }
}

void VistaPhotoBrowser::viewDidLoad()
{
    // The delegate first, so that moving to the current page lays the pages out.
    pager_->setDelegate(sharedAs<VistaPhotoBrowser>());
    pager_->setContentOffset({pager_->frame().width() * currentPhotoIndex_, 0});
    if (isAlbumPage())
        showPhotos();
}

void VistaPhotoBrowser::createTitleBar()
{
    // From system version 7 on, a screen's content runs under the status bar, so the title bar
    // starts 20 points lower.
    const double y = SystemMajorVersion() >= 7 ? 20 : 0;
    titleBar_ = std::make_shared<View>(Rect(0, y, Screen::kWidth, 44));
    titleBar_->setBackgroundColor(Color(0, 0, 0, 0.3));
    auto back = std::make_shared<Button>(Rect(20, 4, 36, 36));
    back->setImage(Image::named("zx_icon_back"));
    back->addTarget(this, &VistaPhotoBrowser::onBack, ControlEvent::TouchUpInside);
    titleBar_->addSubview(back);
    // Read once, while the bar is built: changing the permission later does not add or remove the
    // button.
    if (canDeletePhoto_) {
        auto remove = std::make_shared<Button>(Rect(270, 4, 30, 30));
        remove->setImage(Image::named("title_btn_delete"));
        remove->setAccessibilityIdentifier("vista.delete");
        remove->addTarget(this, &VistaPhotoBrowser::onDelete, ControlEvent::TouchUpInside);
        titleBar_->addSubview(remove);
    }
    view()->addSubview(titleBar_);
}

void VistaPhotoBrowser::createToolbar()
{
    const Rect b = view()->bounds();
    toolbar_ = std::make_shared<VistaPhotoToolbar>(Rect(0, b.height() - 100, b.width(), 100));
    toolbar_->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
    toolbar_->setPhotos(photos_);
    // The block holds a plain this, and the toolbar can be kept alive by others, so the life token
    // is checked before the browser is touched.
    auto life = lifeToken();
    toolbar_->setOpenCommentBlock([this, life](unsigned index) {
        if (life.lock())
            openComment(index);
    });
    view()->addSubview(toolbar_);
    const double width = pager_->frame().width();
    // While loadView runs the pager still stands at offset 0, so this gives page 0; the scroll in
    // viewDidLoad then brings the toolbar to the real page.
    const double page = width > 0 ? std::floor(std::max(0.0, pager_->contentOffset().x) / width) : 0;
    toolbar_->setCurrentPhotoIndex(static_cast<unsigned>(page));
}

void VistaPhotoBrowser::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
}

void VistaPhotoBrowser::viewWillDisappear(bool animated)
{
    // The navigation bar comes back shown, whatever its state was before this screen appeared.
    ViewController::viewWillDisappear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void VistaPhotoBrowser::showOverlay(std::vector<std::shared_ptr<VistaPhoto>> photos)
{
    auto browser = std::make_shared<VistaPhotoBrowser>();
    browser->setPhotos(std::move(photos));
    browser->setCurrentPhotoIndex(0);
    // Has to precede show, which loads the view: loadView picks the bars by type, and each new
    // page copies it.
    browser->setPhotoBrowserType(0);
    browser->show();
}

void VistaPhotoBrowser::show()
{
    auto window = Application::sharedApplication().keyWindow();
    if (!window)
        return;
    // The first call to view() runs loadView and viewDidLoad, so the pager exists from here on.
    auto root = view();
    window->addSubview(root);
    // The root screen keeps the browser; a navigation root's children are its
    // stack, so there the screen on top keeps it.
    ViewController::Ptr parent = window->rootViewController();
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(parent))
        parent = nav->topViewController();
    if (parent)
        parent->addChildViewController(std::static_pointer_cast<ViewController>(shared_from_this()));
    // For a later index the scroll in viewDidLoad has already laid the pages out. Index 0 is where
    // the pager starts, so its page is asked for explicitly.
    if (currentPhotoIndex_ == 0)
        showPhotos();
}

std::shared_ptr<VistaPhotoView> VistaPhotoBrowser::pageAt(unsigned index) const
{
    // A visible page is recognised by its tag, 1002 for index 2. Pages in the pool keep their old
    // tags but are not searched.
    for (const auto& page : visiblePages_)
        if (page->tag() == kPageTagBase + static_cast<int>(index))
            return page;
    return nullptr;
}

void VistaPhotoBrowser::showPhotos()
{
    // Safe to repeat for each scroll step: pages still in range are left alone, and pageAt keeps
    // an index from getting a second page.
    if (!pager_ || photos_.empty())
        return;
    if (photos_.size() == 1) {
        if (!pageAt(0))
            showPhotoViewAtIndex(0);
        return;
    }
    const Rect visible = pager_->bounds();
    const double width = visible.width();
    if (width <= 0)
        return;
    const int last = static_cast<int>(photos_.size()) - 1;
    // One gap is trimmed from both ends so that a neighbour showing nothing but its gap does not
    // count. With a width of 340, offset 340 gives 360/340 and 659/340, so page 1 alone; offset
    // 500 gives 520/340 and 819/340, so pages 1 and 2.
    int first = static_cast<int>(std::floor((visible.minX() + kPageGap) / width));
    int final = static_cast<int>(std::floor((visible.maxX() - kPageGap - 1) / width));
    // Pulling past either end yields indexes outside the list, such as -1 at offset -50, which
    // would otherwise index photos_ out of range.
    first = std::clamp(first, 0, last);
    final = std::clamp(final, 0, last);

    for (auto it = visiblePages_.begin(); it != visiblePages_.end();) {
        const int index = (*it)->tag() - kPageTagBase;
        if (index < first || index > final) {
            // The pool takes its reference before the erase below drops the one in visiblePages_,
            // so the page survives the move.
            reusablePages_.push_back(*it);
            (*it)->removeFromSuperview();
            it = visiblePages_.erase(it);
        } else {
            ++it;
        }
    }
    // Trimmed before new pages are made, so a jump across many pages cannot pile up spare views.
    while (reusablePages_.size() > kReusablePages)
        reusablePages_.pop_back();

    for (int index = first; index <= final; ++index)
        if (!pageAt(static_cast<unsigned>(index)))
            showPhotoViewAtIndex(static_cast<unsigned>(index));
}

void VistaPhotoBrowser::showPhotoViewAtIndex(unsigned index)
{
    std::shared_ptr<VistaPhotoView> page;
    if (pagesReused_ && !reusablePages_.empty()) {
        page = reusablePages_.back();
        reusablePages_.pop_back();
    } else {
        page = VistaPhotoView::create(pager_->bounds());
        // Delegate and type are given once, at creation; a page from the pool keeps both.
        page->setPhotoViewDelegate(sharedAs<VistaPhotoBrowser>());
        page->setPhotoBrowserType(photoBrowserType_);
    }
    const Rect b = pager_->bounds();
    page->setTag(kPageTagBase + static_cast<int>(index));
    // Index 2 with a width of 340 starts at 690 and is 320 wide, half a gap inside its slot. The
    // frame is set before the photo because the page fits the picture to its own bounds.
    page->setFrame(Rect(index * b.width() + kPageGap / 2, b.y(), b.width() - kPageGap, b.height()));
    page->setPhoto(photos_[index]);
    visiblePages_.push_back(page);
    pager_->addSubview(page);

    // The neighbours' pictures into the cache, so paging usually finds them ready.
    auto prefetch = [](const std::string& url) {
        RemoteImageLoader::sharedLoader().load(url,
            RemoteImageLoader::RetryFailed | RemoteImageLoader::LowPriority,
            [](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source) {});
    };
    // The index is unsigned, so without this check index 0 would wrap around to a huge number.
    if (index > 0)
        prefetch(photos_[index - 1]->url);
    if (index + 1 < photos_.size())
        prefetch(photos_[index + 1]->url);
}

void VistaPhotoBrowser::scrollViewDidScroll(ScrollView& scrollView)
{
    if (&scrollView != pager_.get())
        return;
    showPhotos();
    const double width = pager_->frame().width();
    if (width <= 0 || photos_.empty())
        return;
    // Rounding down switches the index when a slot's left edge is crossed: from page 1 at 340,
    // dragging on to 500 still gives 1, while dragging back to 330 already gives 0.
    const double page = std::floor(std::max(0.0, pager_->contentOffset().x) / width);
    currentPhotoIndex_ = static_cast<unsigned>(std::min(page, static_cast<double>(photos_.size() - 1)));
    if (toolbar_)
        toolbar_->setCurrentPhotoIndex(currentPhotoIndex_);
}

void VistaPhotoBrowser::photoViewImageFinishLoad(VistaPhotoView&)
{
    // Sending the same index again refreshes the description and enables the save button.
    if (toolbar_)
        toolbar_->setCurrentPhotoIndex(currentPhotoIndex_);
}

void VistaPhotoBrowser::photoViewSingleTap(VistaPhotoView&)
{
    if (isAlbumPage()) {
        const double alpha = barHidden_ ? 1 : 0;
        auto titleBar = titleBar_;
        auto toolbar = toolbar_;
        // The bars are captured by shared pointer, so the animation does not depend on the browser
        // still being alive.
        View::animate(kBarsDuration, [titleBar, toolbar, alpha] {
            if (titleBar)
                titleBar->setAlpha(alpha);
            if (toolbar)
                toolbar->setAlpha(alpha);
        });
        // Flipped at once rather than when the animation ends, so a tap during the fade turns it
        // around.
        barHidden_ = !barHidden_;
        return;
    }
    // For the overlay this call comes from the page's hide, just before the picture flies back:
    // the background turns clear so the calling screen shows behind it. The browser itself goes
    // away in photoViewDidEndZoom.
    Application::sharedApplication().setStatusBarHidden(statusBarHiddenInited_);
    view()->setBackgroundColor(Color::clear());
    if (toolbar_)
        toolbar_->removeFromSuperview();
    if (titleBar_)
        titleBar_->removeFromSuperview();
}

void VistaPhotoBrowser::photoViewDidEndZoom(VistaPhotoView&)
{
    // The parent may hold the last reference to the browser, so it is kept alive until this method
    // returns.
    auto keep = shared_from_this();
    view()->removeFromSuperview();
    removeFromParentViewController();
}

void VistaPhotoBrowser::onBack()
{
    if (auto nav = navigationController())
        nav->popViewController(true);
}

void VistaPhotoBrowser::onDelete()
{
    auto alert
        = std::make_shared<AlertView>(kDeleteTitle, kDeleteMessage, "取消", std::vector<std::string>{"确认"});
    alert->setDelegate(sharedAs<VistaPhotoBrowser>());
    alert->show();
}

void VistaPhotoBrowser::clickedButtonAtIndex(AlertView& alert, int buttonIndex)
{
    // Any button but the confirming one leaves the browser open and the photo untouched.
    if (buttonIndex != alert.firstOtherButtonIndex())
        return;
    // Popping may release the last reference, yet the delegate and the index are still needed
    // afterwards. The pop comes first so that the delegate hears of the deletion with the browser
    // already closing.
    auto keep = shared_from_this();
    if (auto nav = navigationController())
        nav->popViewController(true);
    if (auto d = delegate_.lock())
        d->photoBrowserDeletePhoto(*this, currentPhotoIndex_);
}

void VistaPhotoBrowser::openComment(unsigned index)
{
    if (auto d = delegate_.lock())
        d->photoBrowserDeselectedOpenCommentAtIndex(*this, index);
}

} // namespace hs
