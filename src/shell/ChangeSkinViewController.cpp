#include "shell/ChangeSkinViewController.h"

#include "widgets/DailyDrawHook.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

using namespace platform;

namespace {
constexpr double kSampleWidth = 80;
constexpr double kSampleHeight = 120;
constexpr double kSampleTop = 40;
} // namespace

ChangeSkinViewController::ChangeSkinViewController() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

ChangeSkinViewController::~ChangeSkinViewController() = default;

std::shared_ptr<Button> ChangeSkinViewController::skinButton(
    const std::string& title, const std::string& image, double x, void (ChangeSkinViewController::*action)())
{
    auto button
        = std::make_shared<Button>(Rect(x, kSampleTop, kSampleWidth, kSampleHeight + 30), ButtonType::Custom);
    button->setImage(Image::named(image));
    button->setTitle(title);
    button->setTitleColor(Color::darkGray());
    button->setImageEdgeInsets(EdgeInsets{0, 0, 30, 0});
    button->setTitleEdgeInsets(EdgeInsets{kSampleHeight, -kSampleWidth, 0, 0});
    button->addTarget(this, action, ControlEvent::TouchUpInside);
    view()->addSubview(button);
    return button;
}

void ChangeSkinViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    draw_->viewWillAppear();
}

void ChangeSkinViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    draw_->setUp(*this);
    if (NavigationController* nav = navigationController())
        Skin::applyToBar(*nav->navigationBar(), "HelveticaNeue-Bold");
    auto back = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    back->setImage(Image::named("title_btn_back"));
    back->addTarget(this, &ChangeSkinViewController::onBack, ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(back));
    setEdgesForExtendedLayout(RectEdge::None);

    View& root = *view();
    root.setBackgroundColor(Color::white());
    bg = std::make_shared<ImageView>(root.bounds());
    bg->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    bg->setBackgroundColor(Color::rgb255(240, 240, 240));
    root.addSubview(bg);

    const double gap = (root.bounds().width() - 3 * kSampleWidth) / 4;
    const struct {
        const char* title;
        const char* image;
        void (ChangeSkinViewController::*action)();
        std::shared_ptr<ImageView>* mark;
    } skins[] = {
        {kBlueTitle, "skin_sample1", &ChangeSkinViewController::bule, &blue_s},
        {kYellowTitle, "skin_sample2", &ChangeSkinViewController::yellow, &yellow_s},
        {kGreenTitle, "skin_sample3", &ChangeSkinViewController::green, &green_s},
    };
    for (int i = 0; i < 3; ++i) {
        double x = gap + i * (kSampleWidth + gap);
        skinButton(skins[i].title, skins[i].image, x, skins[i].action);
        auto mark = std::make_shared<ImageView>(Image::named("skin_check"));
        mark->setFrame(Rect(x + kSampleWidth - 28, kSampleTop + kSampleHeight - 28, 24, 24));
        mark->setUserInteractionEnabled(false);
        mark->setHidden(true);
        root.addSubview(mark);
        *skins[i].mark = mark;
    }

    auto save = std::make_shared<Button>(
        Rect(gap, kSampleTop + kSampleHeight + 60, root.bounds().width() - 2 * gap, 40), ButtonType::Custom);
    save->setTitle(kSaveTitle);
    save->setTitleColor(Color::white());
    save->setBackgroundColor(Color::rgb255(0, 196, 184));
    save->titleLabel()->setFont(Font::boldSystemFont(18));
    save->addTarget(this, &ChangeSkinViewController::saveSkin, ControlEvent::TouchUpInside);
    root.addSubview(save);

    chosen_ = UserDefaults::standard().stringForKey(Skin::kTypeKey);
    // Until a sign-in loads a user's skin no number is stored, and the bars show
    // the launch's default, skin 1; saving "" would name images that do not exist.
    if (chosen_.empty())
        chosen_ = "1";
    changeSkin();
}

void ChangeSkinViewController::bule()
{
    chosen_ = "1";
    changeSkin();
}

void ChangeSkinViewController::yellow()
{
    chosen_ = "2";
    changeSkin();
}

void ChangeSkinViewController::green()
{
    chosen_ = "3";
    changeSkin();
}

void ChangeSkinViewController::changeSkin()
{
    if (blue_s)
        blue_s->setHidden(chosen_ != "1");
    if (yellow_s)
        yellow_s->setHidden(chosen_ != "2");
    if (green_s)
        green_s->setHidden(chosen_ != "3");
    images_ = Skin::imagesFor(chosen_);
    if (NavigationController* nav = navigationController())
        nav->navigationBar()->setBackgroundImage(Image::named(images_.title));
}

void ChangeSkinViewController::saveSkin()
{
    Skin::saveForCurrentUser(chosen_);
    backPage();
}

void ChangeSkinViewController::onBack()
{
    backPage();
}

void ChangeSkinViewController::backPage()
{
    dismissViewController(true);
}

} // namespace hs
