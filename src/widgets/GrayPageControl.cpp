/*
 * Keeps one image view per page among the control's subviews and shows by its picture whether that
 * page is the current one. A new page count first adds or removes views, then refreshes the
 * pictures; a new current page, set by call or by tap, only refreshes them. Frames are given in
 * the layout pass.
 */
#include "widgets/GrayPageControl.h"

#include "platform/ui/ImageView.h"

namespace hs {

using namespace platform;

namespace {
constexpr double kGrayDotStep = 16;
}

GrayPageControl::GrayPageControl() : GrayPageControl(Rect()) { }

GrayPageControl::GrayPageControl(const Rect& frame) : PageControl(frame)
{
    activeImage = Image::named("inactive_page_image");
    inactiveImage = Image::named("active_page_image");
    // The platform's own dots stay invisible under the pictures.
    setPageIndicatorTintColor(Color::clear());
    setCurrentPageIndicatorTintColor(Color::clear());
    // A tap on the control moves the page without going through setCurrentPage.
    addTarget(this, &GrayPageControl::updateDots, ControlEvent::ValueChanged);
    setCurrentPage(1);
}

void GrayPageControl::setCurrentPage(int page)
{
    // The base goes first, as updateDots reads the page back from it.
    PageControl::setCurrentPage(page);
    updateDots();
}

void GrayPageControl::setNumberOfPages(int pages)
{
    PageControl::setNumberOfPages(pages);
    syncDotViews();
    updateDots();
}

void GrayPageControl::syncDotViews()
{
    // Every subview counts as a dot, so the control must hold no other views. Surplus ones go from
    // the end.
    while (static_cast<int>(subviews().size()) > numberOfPages())
        subviews().back()->removeFromSuperview();
    while (static_cast<int>(subviews().size()) < numberOfPages()) {
        auto dot = std::make_shared<ImageView>();
        dot->setContentMode(ContentMode::Center);
        addSubview(dot);
    }
    setNeedsLayout();
}

void GrayPageControl::layoutSubviews()
{
    const auto& dots = subviews();
    const double n = static_cast<double>(dots.size());
    // Centre of the first dot: 5 dots in a width of 100 give (100 - 64) / 2 = 18, so the frames
    // run from 10 to 90.
    const double x0 = (bounds().width() - kGrayDotStep * (n - 1)) / 2;
    for (size_t i = 0; i < dots.size(); ++i)
        dots[i]->setFrame(Rect(x0 + kGrayDotStep * static_cast<double>(i) - kGrayDotStep / 2, 0, kGrayDotStep,
            bounds().height()));
}

void GrayPageControl::updateDots()
{
    const auto& dots = subviews();
    for (size_t i = 0; i < dots.size(); ++i) {
        // Pages count from 0 here.
        const ImagePtr& image = static_cast<int>(i) == currentPage() ? activeImage : inactiveImage;
        if (auto* view = dynamic_cast<ImageView*>(dots[i].get()))
            view->setImage(image);
        else if (image)
            dots[i]->setBackgroundColor(Color::pattern(image->name()));
    }
}

} // namespace hs
