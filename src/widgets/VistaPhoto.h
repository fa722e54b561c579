#pragma once
// One picture of the photo browser: its address, the full picture once loaded,
// and the thumbnail view on the calling screen that it grows out of and
// shrinks back into.
#include "platform/ui/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class ImageView;
}

namespace hs {

class VistaPhoto {
public:
    std::string url;
    platform::ImagePtr image; // nullptr until loaded
    bool firstShow = false; // the browser opens on it and its opening animation has not run yet
    bool save = false; // saved to the photo album
    int32_t index = 0; // set by the browser
    std::string desc;

    const std::shared_ptr<platform::ImageView>& srcImageView() const { return srcImageView_; }
    // Keeps the view, its current image as the placeholder and, when it clips to
    // its bounds, a snapshot of it (what the closing animation lands on).
    void setSrcImageView(std::shared_ptr<platform::ImageView> view);
    const platform::ImagePtr& placeholder() const { return placeholder_; }
    const platform::ImagePtr& capture() const { return capture_; }

    // Clears the thumbnail while its picture is in the browser. A picture the
    // thumbnail was given since it was kept (its own, which was still loading
    // when it was tapped) becomes what it gets back, and what the closing
    // animation lands on.
    void liftThumbnail();
    // Gives the thumbnail its picture back: its own when that arrived while it
    // was lifted, else the one kept.
    void landThumbnail();

private:
    void keep(const platform::ImageView& view);

    std::shared_ptr<platform::ImageView> srcImageView_;
    platform::ImagePtr placeholder_;
    platform::ImagePtr capture_;
};

} // namespace hs
