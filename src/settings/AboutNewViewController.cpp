/*
 * Lays out the about page in viewDidLoad, centred on the screen's width. Each view takes its
 * position from the frame of the one before it, so logo, brand line and version must be made in
 * that order. The draw hook exists from construction, is set up once the views are in place, and
 * is then told of each appearance.
 */
#include "settings/AboutNewViewController.h"

#include "widgets/DailyDrawHook.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace hs {

using namespace platform;

AboutNewViewController::AboutNewViewController() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

AboutNewViewController::~AboutNewViewController() = default;

void AboutNewViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::rgb255(235, 235, 242));
    setEdgesForExtendedLayout(RectEdge::None);

    const double centre = Screen::mainScreen().bounds().width() / 2;
    logo_ = std::make_shared<ImageView>(Image::named(kLogoImage));
    logo_->setFrame(Rect(centre - 50, 80, 100, 100));
    view()->addSubview(logo_);

    // The logo ends at 80 + 100 = 180, so this line starts at 195.
    brand_ = std::make_shared<Label>(Rect(centre - 100, logo_->frame().maxY() + 15, 200, 40));
    brand_->setText(kBrandLine);
    brand_->setFont(Font::systemFont(19));
    brand_->setTextColor(Color::black());
    brand_->setTextAlignment(TextAlignment::Center);
    view()->addSubview(brand_);

    // From the logo's right edge, under the brand line's right half; its 200
    // points end at the screen's edge.
    const double versionX = logo_->frame().maxX();
    // On a 320-point screen the logo ends at 210, leaving min(200, 320 - 210) = 110 points; the
    // full 200 fit from a width of 500 up.
    version_ = std::make_shared<Label>(
        Rect(versionX, brand_->frame().y() + 30, std::min(200.0, 2 * centre - versionX), 30));
    version_->setText(std::string("V") + kShortVersionString);
    view()->addSubview(version_);
    draw_->setUp(*this);
}

void AboutNewViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
}

} // namespace hs
