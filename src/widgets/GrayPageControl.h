#pragma once
// The emoji keyboard's page dots, drawn with two pictures instead of the
// platform's dots: the current page shows "inactive_page_image", the others
// "active_page_image" (the names are swapped on purpose). Each dot is an image
// view among the control's subviews.
#include "platform/ui/Image.h"
#include "platform/ui/PageControl.h"

namespace hs {

class GrayPageControl : public platform::PageControl {
public:
    GrayPageControl();
    explicit GrayPageControl(const platform::Rect& frame);

    platform::ImagePtr activeImage;
    platform::ImagePtr inactiveImage;

    // The platform's, then the dots are refreshed.
    void setCurrentPage(int page);
    void setNumberOfPages(int pages);
    // Gives each dot the picture of its state.
    void updateDots();

    void layoutSubviews() override;

private:
    void syncDotViews();
};

} // namespace hs
