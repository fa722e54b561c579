/*
 * Lays full-screen pictures side by side in a paging scroll view, with page dots and a start
 * button fixed above them. Each scroll event recomputes the current page from the offset, and that
 * number drives both the dots and the button's visibility. Tapping the button saves the launch
 * flag and a default skin title before the sign-in screen is presented.
 */
#include "shell/NewGuideViewController.h"

#include "account/LoginPageViewController.h"
#include "shell/QLNAppDelegate.h"
#include "screenkit/Skin.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace hs {

using namespace platform;

NewGuideViewController::NewGuideViewController() : arrayPages{"guide01", "guide02", "guide03"} { }

void NewGuideViewController::loadView()
{
    setView(std::make_shared<View>(Screen::mainScreen().bounds()));
}

void NewGuideViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    View& root = *view();
    Rect b = root.bounds();
    double w = b.width(), h = b.height();

    auto background = std::make_shared<ImageView>(Image::named("guide1_bg.png"));
    background->setFrame(b);
    root.addSubview(background);

    Size screen = Screen::mainScreen().bounds().size;
    scrollView = std::make_shared<ScrollView>(b);
    scrollView->setDelegate(
        std::dynamic_pointer_cast<ScrollViewDelegate>(sharedAs<NewGuideViewController>()));
    scrollView->setBackgroundColor(Color::clear());
    scrollView->setPagingEnabled(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    for (size_t i = 0; i < arrayPages.size(); ++i) {
        auto page = std::make_shared<ImageView>(Image::named(arrayPages[i]));
        // Picture i starts at i screen widths: at a width of 320 they begin at 0, 320 and 640.
        // Paging moves by the scroll view's own width, which matches because loadView gives the
        // root view the screen's bounds.
        page->setFrame(Rect(static_cast<double>(i) * screen.width, 0, screen.width, screen.height));
        scrollView->addSubview(page);
    }
    // The zero height leaves nothing to scroll vertically.
    scrollView->setContentSize(Size{static_cast<double>(arrayPages.size()) * screen.width, 0});
    root.addSubview(scrollView);

    // Above the pictures, which fill the screen: under them the dots would never be seen.
    pageControl = std::make_shared<PageControl>(Rect((w - 60) / 2, h - 67, 60, 16));
    // The 3 is written out, while the layout and the last-page test use arrayPages.size(); a
    // longer or shorter list needs this number changed as well.
    pageControl->setNumberOfPages(3);
    pageControl->setCurrentPage(0);
    root.addSubview(pageControl);

    button = std::make_shared<Button>(Rect((w - 120) / 2, h - 47, 120, 37), ButtonType::System);
    button->setTitle(kStartTitle);
    button->setTintColor(Color::white());
    button->setTitleColor(Color::white());
    button->setBackgroundImage(Image::named("guide_btn_bg"));
    button->addTarget(this, &NewGuideViewController::onStart, ControlEvent::TouchUpInside);
    button->setHidden(true);
    root.addSubview(button);
}

// Rounds to the nearest page, so dots and button switch halfway through a swipe. With a width of
// 320, offset 159 gives page 0, 160 gives page 1 and 480 gives page 2, where the button appears.
// The floor is needed: at offset 0 the quotient is -0.5, which a plain cast would turn into 0 and
// so into page 1.
void NewGuideViewController::scrollViewDidScroll(ScrollView& scroll)
{
    double w = view()->bounds().width();
    if (w <= 0)
        return;
    double x = scroll.contentOffset().x;
    int page = static_cast<int>(std::floor((x - w / 2) / w)) + 1;
    pageControl->setCurrentPage(page);
    button->setHidden(page != static_cast<int>(arrayPages.size()) - 1);
}

void NewGuideViewController::onStart()
{
    auto& defaults = UserDefaults::standard();
    defaults.setBool(QLNAppDelegate::kFirstLaunchKey, false);
    defaults.synchronize();
    // Only fills a gap: a skin title already stored is kept.
    if (!defaults.hasKey(Skin::kTitleKey))
        defaults.setString(Skin::kTitleKey, Skin::kDefaultTitleImage);
    defaults.synchronize();
    auto nav = std::make_shared<NavigationController>(std::make_shared<LoginPageViewController>());
    presentViewController(nav, true);
}

} // namespace hs
