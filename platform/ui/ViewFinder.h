#pragma once
// Finds what a person sees in a window: views on screen (in the window, not
// hidden, not transparent, not clipped away) by text, identifier or tag, the
// front-most match winning, and the screen in front. The UI test driver and the
// scenario runner both find through here, so a test and a scenario pick the
// same view for the same text.
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ViewController;
class Window;

class ViewFinder {
public:
    // The part of the view on screen, in window coordinates (empty when none).
    static Rect visibleRect(const Window& window, const View& view);
    // Every view on screen (and empty-sized ones inside shown views), in tree
    // order: back first. Lays the window out first.
    static std::vector<View::Ptr> visibleViews(Window& window);
    // A button's own title label repeats the button's title: finders skip it
    // and find the button, which is what a person taps.
    static bool isButtonTitle(const View& view);

    static View::Ptr frontMost(Window& window, const std::function<bool(const View&)>& match);
    static View::Ptr findText(Window& window, const std::string& text); // exact text
    static View::Ptr findContaining(Window& window, const std::string& part);
    static std::vector<View::Ptr> findAllText(Window& window, const std::string& text);
    static View::Ptr findIdentifier(Window& window, const std::string& identifier);
    static View::Ptr findTag(Window& window, int tag);

    // The screen in front under `root`: through every ScreenContainer to the leaf.
    static std::shared_ptr<ViewController> frontScreen(std::shared_ptr<ViewController> root);
};

} // namespace platform
