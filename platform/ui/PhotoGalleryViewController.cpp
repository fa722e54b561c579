/*
 * Shows photos side by side in a paging scroll view, one view-wide image view a page, with a
 * caption and a previous/next bar over its foot. Count, addresses and captions are pulled from a
 * weakly held source: reloadGallery() rebuilds the pages from it and layoutPages() places them by
 * the view's width. The arrows move index_ through gotoImageByIndex(), a swipe moves it when the
 * scroll view comes to rest, and both then run indexChanged() to refresh title, caption and
 * arrows. The subviews are made in viewDidLoad(); reloads and jumps before that do nothing.
 */
#include "platform/ui/PhotoGalleryViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Toolbar.h"

#include <algorithm>
#include <cmath>

namespace platform {

PhotoGalleryViewController::PhotoGalleryViewController(std::weak_ptr<PhotoGalleryDelegate> photoSource)
    : source_(std::move(photoSource))
{
    setHidesBottomBarWhenPushed(true);
}

void PhotoGalleryViewController::loadView()
{
    ViewController::loadView();
    view()->setBackgroundColor(Color::black());
}

void PhotoGalleryViewController::viewDidLoad()
{
    pager_ = std::make_shared<ScrollView>();
    pager_->setPagingEnabled(true);
    pager_->setBackgroundColor(Color::black());
    pager_->setDelegate(sharedAs<PhotoGalleryViewController>());
    view()->addSubview(pager_);

    caption_ = std::make_shared<Label>();
    caption_->setTextColor(Color::white());
    caption_->setFont(Font::systemFont(14));
    caption_->setNumberOfLines(2);
    caption_->setBackgroundColor(Color(0, 0, 0, 0.5));
    caption_->setTextAlignment(TextAlignment::Center);
    view()->addSubview(caption_);

    toolbar_ = std::make_shared<Toolbar>();
    toolbar_->setBlackStyle(true);
    toolbar_->setTranslucent(true);
    // The controller owns the items and the items own these closures, so a strong capture would be
    // a cycle that keeps the gallery alive for good.
    std::weak_ptr<PhotoGalleryViewController> weak = sharedAs<PhotoGalleryViewController>();
    previousItem_ = BarButtonItem::withTitle("‹", BarButtonItemStyle::Plain, [weak](BarButtonItem&) {
        if (auto g = weak.lock())
            g->previous();
    });
    nextItem_ = BarButtonItem::withTitle("›", BarButtonItemStyle::Plain, [weak](BarButtonItem&) {
        if (auto g = weak.lock())
            g->next();
    });
    previousItem_->setWidth(60);
    nextItem_->setWidth(60);
    auto flexible = [] { return BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace, {}); };
    toolbar_->setItems({flexible(), previousItem_, flexible(), nextItem_, flexible()});
    for (auto* item : {previousItem_.get(), nextItem_.get()})
        if (auto* arrow = dynamic_cast<Button*>(toolbar_->viewForItem(*item).get()))
            arrow->titleLabel()->setFont(Font::boldSystemFont(30));
    view()->addSubview(toolbar_);
    // Has to come last: past its check of pager_, the reload uses the caption, the toolbar and
    // both items without testing them.
    reloadGallery();
}

std::shared_ptr<ImageView> PhotoGalleryViewController::imageViewAt(int index) const
{
    return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[index] : nullptr;
}

void PhotoGalleryViewController::reloadGallery()
{
    if (!pager_)
        return;
    for (auto& page : pages_)
        page->removeFromSuperview();
    pages_.clear();
    sources_.clear();
    auto source = source_.lock();
    // A source that is gone or gives a negative count makes an empty gallery. The loop below can
    // then use source unchecked, as it has no turns when source is null.
    count_ = source ? std::max(0, source->numberOfPhotosForPhotoGallery(*this)) : 0;
    for (int i = 0; i < count_; ++i) {
        auto page = std::make_shared<ImageView>();
        page->setContentMode(ContentMode::ScaleAspectFit);
        page->setClipsToBounds(true);
        std::string where;
        if (source->sourceTypeForPhotoAtIndex(*this, i) == PhotoSourceType::Network) {
            where = source->urlForPhotoSize(*this, PhotoSize::FullSize, i);
            RemoteImage::setImage(*page, where);
        } else {
            where = source->filePathForPhotoSize(*this, PhotoSize::FullSize, i);
            page->setImage(Image::fromFile(where));
        }
        // Pushed together with the page, so that one index fits both sources_ and pages_.
        sources_.push_back(where);
        pages_.push_back(page);
        pager_->addSubview(page);
    }
    // The reader's place is kept across a reload where it still exists: index 4 with 3 photos left
    // becomes 2. With no photos the upper bound is held at 0, since std::clamp needs a range that
    // is not reversed.
    index_ = std::clamp(index_, 0, std::max(0, count_ - 1));
    layoutPages();
    indexChanged();
}

void PhotoGalleryViewController::viewWillLayoutSubviews()
{
    layoutPages();
}

void PhotoGalleryViewController::layoutPages()
{
    if (!pager_)
        return;
    const Rect b = view()->bounds();
    const double barHeight = Toolbar::kHeight;
    pager_->setFrame(Rect(0, 0, b.width(), b.height()));
    for (size_t i = 0; i < pages_.size(); ++i)
        pages_[i]->setFrame(Rect(b.width() * double(i), 0, b.width(), b.height()));
    pager_->setContentSize(Size{b.width() * std::max(1, count_), b.height()});
    // Page offsets depend on the width, so the current page is scrolled to again after each
    // layout: for index 2, a width going from 320 to 480 moves the offset from 640 to 960.
    pager_->setContentOffset(Point{b.width() * index_, 0});
    toolbar_->setFrame(Rect(0, b.height() - barHeight, b.width(), barHeight));
    toolbar_->setHidden(count_ < 2);
    caption_->setFrame(Rect(0, b.height() - barHeight - 44, b.width(), 44));
}

void PhotoGalleryViewController::gotoImageByIndex(int index, bool animated)
{
    if (index < 0 || index >= count_ || !pager_)
        return;
    // Set before the scroll ends, so a second tap on an arrow during the animation counts on from
    // the target page, and the callback at its end finds nothing changed.
    index_ = index;
    pager_->setContentOffset(Point{pager_->bounds().width() * index, 0}, animated);
    indexChanged();
}

void PhotoGalleryViewController::indexChanged()
{
    setTitle(count_ > 0 ? std::to_string(index_ + 1) + " / " + std::to_string(count_) : "");
    auto source = source_.lock();
    const std::string caption = source && count_ > 0 ? source->captionForPhotoAtIndex(*this, index_) : "";
    caption_->setText(caption);
    caption_->setHidden(caption.empty());
    previousItem_->setEnabled(index_ > 0);
    nextItem_->setEnabled(index_ + 1 < count_);
    toolbar_->setNeedsLayout();
}

void PhotoGalleryViewController::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    const double w = scrollView.bounds().width();
    if (w <= 0)
        return;
    // Rounds to the nearest page: offset 500 at width 320 is 1.56, so page 2. The clamp keeps an
    // offset beyond either end on a real page.
    const int page
        = std::clamp(int(std::lround(scrollView.contentOffset().x / w)), 0, std::max(0, count_ - 1));
    if (page != index_) {
        index_ = page;
        indexChanged();
    }
}

void PhotoGalleryViewController::scrollViewDidEndScrollingAnimation(ScrollView& scrollView)
{
    scrollViewDidEndDecelerating(scrollView);
}

} // namespace platform
