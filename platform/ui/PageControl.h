#pragma once
// A row of page dots. A tap on the right half moves one page on, on the left
// half one page back, and sends ValueChanged.
#include "platform/ui/Control.h"

#include <optional>

namespace platform {

class PageControl : public Control {
public:
    using Control::Control;

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool on) { hidesForSinglePage_ = on; }
    const std::optional<Color>& pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(const Color& c) { tint_ = c; }
    const std::optional<Color>& currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(const Color& c) { currentTint_ = c; }
    // Whether the dots are drawn at all.
    bool showsDots() const { return !(hidesForSinglePage_ && pages_ <= 1); }

    void endTracking(const Touch& touch) override;
    Size sizeThatFits(Size) const override;
    std::string describeProperties() const override;

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<Color> tint_;
    std::optional<Color> currentTint_;
};

} // namespace platform
