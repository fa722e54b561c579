#pragma once
// The view that shows a laid-out web page inside a web view's scroll view: it
// is as large as the page, draws the part in sight and passes taps to the page.
#include "platform/ui/View.h"
#include "platform/web/HtmlPage.h"

#include <memory>

namespace platform {

class HtmlDocumentView : public View {
public:
    HtmlDocumentView();

    const std::shared_ptr<HtmlPage>& page() const { return page_; }
    // Shows `page` (already laid out); the frame follows its size.
    void setPage(std::shared_ptr<HtmlPage> page);

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    std::string displayText() const override;

private:
    std::shared_ptr<HtmlPage> page_;
    bool pressed_ = false;
};

} // namespace platform
