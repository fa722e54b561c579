#pragma once
// Remote pictures for image views and buttons: the view shows the placeholder
// at once and the picture when it has loaded (at once from the cache). A new
// address for the same view (and button state) replaces the earlier request,
// whose picture is then never shown. Main thread only.
#include "platform/ui/RemoteImageLoader.h"

#include <string>

namespace platform {

class Button;
class ImageView;
class View;

class RemoteImage {
public:
    using Completion = RemoteImageLoader::Completion;

    static void setImage(ImageView& view, const std::string& url, ImagePtr placeholder = nullptr,
        unsigned options = 0, Completion completion = {}, RemoteImageLoader::Progress progress = {});
    // The same through another loader (the second loader and its own cache).
    static void setImageWithLoader(RemoteImageLoader& loader, ImageView& view, const std::string& url,
        ImagePtr placeholder = nullptr, unsigned options = 0, Completion completion = {});
    static void setImage(Button& button, const std::string& url, unsigned state,
        ImagePtr placeholder = nullptr, unsigned options = 0, Completion completion = {});
    static void setBackgroundImage(Button& button, const std::string& url, unsigned state,
        ImagePtr placeholder = nullptr, unsigned options = 0, Completion completion = {});
    // Stops every request made for the view.
    static void cancel(const View& view);
    // The address last asked for the view's image ("" when none).
    static std::string url(const View& view);
};

} // namespace platform
