/*
 * Ties a laid-out page to the view tree: setPage sizes the view to the page, one drawer registered
 * for the type paints the clipped part, and a touch that began here and was not cancelled reaches
 * the page as a tap when it ends.
 */
#include "platform/web/HtmlDocumentView.h"

#include "platform/render/ViewRenderer.h"
#include "platform/ui/Touch.h"

#include <cairo.h>

#include <mutex>

namespace platform {

HtmlDocumentView::HtmlDocumentView()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        ViewRenderer::registerContentDrawer<HtmlDocumentView>(
            [](cairo_t* cr, const HtmlDocumentView& document) {
                if (!document.page())
                    return;
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                // Cairo gives corners, not a size: a clip from y 300 to 780 becomes a height of
                // 480.
                cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
                document.page()->draw(cr, Rect(x1, y1, x2 - x1, y2 - y1));
            });
    });
    setBackgroundColor(Color::clear());
}

void HtmlDocumentView::setPage(std::shared_ptr<HtmlPage> page)
{
    page_ = std::move(page);
    // The size is read only here, so a page laid out again needs another call for the frame to
    // follow.
    const Size size = page_ ? page_->size() : Size{};
    setFrame(Rect(0, 0, size.width, size.height));
}

void HtmlDocumentView::touchesBegan(const Touch&)
{
    pressed_ = true;
}

void HtmlDocumentView::touchesMoved(const Touch&) { }

void HtmlDocumentView::touchesEnded(const Touch& touch)
{
    // The page may go away under the tap (a followed link loads another).
    auto keep = page_;
    if (pressed_ && keep)
        keep->tap(touch.locationIn(this));
    pressed_ = false;
}

void HtmlDocumentView::touchesCancelled(const Touch&)
{
    pressed_ = false;
}

std::string HtmlDocumentView::displayText() const
{
    return page_ ? page_->text() : std::string();
}

} // namespace platform
