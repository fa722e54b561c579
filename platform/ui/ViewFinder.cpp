/*
 * Walks a window's view tree to list what is on screen, then searches that list. The finders that
 * return a single view go through frontMost, which takes the last match in tree order.
 * visibleViews lays the window out first, so the frames it tests are current.
 */
#include "platform/ui/ViewFinder.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenContainer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

void collect(const Window& window, const View::Ptr& v, std::vector<View::Ptr>& out)
{
    // Skips the whole subtree, since children of a hidden or transparent view do not show either.
    if (v->isHidden() || v->alpha() < 0.01)
        return;
    // A view with empty bounds is listed although it has no visible part. Children are walked even
    // when their parent is not listed, as they may reach outside it.
    if (!ViewFinder::visibleRect(window, *v).isEmpty() || v->bounds().isEmpty())
        out.push_back(v);
    for (auto& s : v->subviews())
        collect(window, s, out);
}

} // namespace

Rect ViewFinder::visibleRect(const Window& window, const View& view)
{
    if (view.window() != &window || !view.isVisibleOnScreen())
        return {};
    Rect r = view.convertRectToView(view.bounds(), nullptr).intersection(window.bounds());
    // For example, a view 100 wide at x 300 in a window 320 wide keeps 20. A clipping ancestor
    // that ends at 310 cuts that to 10.
    for (const View* a = view.superview(); a && !r.isEmpty(); a = a->superview())
        if (a->clipsToBounds())
            r = r.intersection(a->convertRectToView(a->bounds(), nullptr));
    return r;
}

std::vector<View::Ptr> ViewFinder::visibleViews(Window& window)
{
    window.layoutIfNeeded();
    std::vector<View::Ptr> out;
    // A hidden window gives an empty list, so the finders return null.
    if (window.isHidden())
        return out;
    for (auto& s : window.subviews())
        collect(window, s, out);
    return out;
}

bool ViewFinder::isButtonTitle(const View& view)
{
    auto* button = dynamic_cast<const Button*>(view.superview());
    return button && button->titleLabel().get() == &view;
}

View::Ptr ViewFinder::frontMost(Window& window, const std::function<bool(const View&)>& match)
{
    // Later views in tree order are drawn above.
    auto views = visibleViews(window);
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (match(**it))
            return *it;
    return nullptr;
}

View::Ptr ViewFinder::findText(Window& window, const std::string& text)
{
    return frontMost(window, [&](const View& v) { return !isButtonTitle(v) && v.displayText() == text; });
}

View::Ptr ViewFinder::findContaining(Window& window, const std::string& part)
{
    return frontMost(window, [&](const View& v) {
        const std::string shown = v.displayText();
        return !isButtonTitle(v) && !shown.empty() && shown.find(part) != std::string::npos;
    });
}

std::vector<View::Ptr> ViewFinder::findAllText(Window& window, const std::string& text)
{
    std::vector<View::Ptr> out;
    for (auto& v : visibleViews(window))
        if (!isButtonTitle(*v) && v->displayText() == text)
            out.push_back(v);
    return out;
}

View::Ptr ViewFinder::findIdentifier(Window& window, const std::string& identifier)
{
    return frontMost(window, [&](const View& v) { return v.accessibilityIdentifier() == identifier; });
}

View::Ptr ViewFinder::findTag(Window& window, int tag)
{
    return frontMost(window, [&](const View& v) { return v.tag() == tag; });
}

std::shared_ptr<ViewController> ViewFinder::frontScreen(std::shared_ptr<ViewController> root)
{
    // A container with no front child ends the walk and is itself the result. A null root comes
    // back as null.
    while (auto* container = dynamic_cast<ScreenContainer*>(root.get())) {
        auto child = container->frontChild();
        if (!child)
            break;
        root = std::move(child);
    }
    return root;
}

} // namespace platform
