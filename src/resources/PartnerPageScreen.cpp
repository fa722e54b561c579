/*
 * Builds the frame that partner screens share and leaves the middle to the subclass: viewDidLoad()
 * calls addContent() once the bar button and background are in place. The draw exists only for a
 * non-empty page code, so each later use tests the pointer first.
 */
#include "resources/PartnerPageScreen.h"

#include "widgets/DailyDrawHook.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace hs {

using namespace platform;

PartnerPageScreen::PartnerPageScreen(std::string title, std::string drawPageCode)
    : title_(std::move(title)),
      draw_(drawPageCode.empty() ? nullptr : std::make_shared<DailyDrawHook>(std::move(drawPageCode)))
{
    setTitle(title_);
}

PartnerPageScreen::~PartnerPageScreen() = default;

// The screen's size less 64 in height, from the origin: 320 by 568 gives 320 by 504.
Rect PartnerPageScreen::contentFrame()
{
    const Rect screen = Screen::mainScreen().bounds();
    return Rect(0, 0, screen.width(), screen.height() - 44 - 20);
}

void PartnerPageScreen::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(title_);
    auto back = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    back->setImage(Image::named(kBackImage), ControlState::Normal);
    back->setAccessibilityIdentifier("back");
    back->addTarget(this, &PartnerPageScreen::onBack, ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(back));
    view()->setBackgroundColor(Color::white());
    addContent();
    // Set up after addContent(), so that the draw finds the content already in the view.
    if (draw_)
        draw_->setUp(*this);
}

void PartnerPageScreen::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    if (draw_)
        draw_->viewWillAppear();
}

void PartnerPageScreen::onBack()
{
    // Without a navigation controller the tap does nothing.
    if (NavigationController* nav = navigationController())
        nav->popToRootViewController(true);
}

} // namespace hs
