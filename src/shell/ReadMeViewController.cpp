#include "shell/ReadMeViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/MainTabViewController.h"

namespace hs {

using namespace platform;

std::vector<std::string> ReadMeViewController::pictureNames()
{
    const bool teacher = UserDefaults::standard().stringForKey("type") == "1";
    return {"intro_1.jpg", teacher ? "intro_2_1.jpg" : "intro_2_2.jpg", "intro_3.jpg", "intro_4.jpg",
        "Default.png"};
}

ReadMeViewController::ReadMeViewController() = default;
ReadMeViewController::~ReadMeViewController() = default;

void ReadMeViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(true);
    setTitle("第1张");
    Log::line("ReadMeViewController viewDidLoad");
    std::vector<ImagePtr> pictures;
    for (const auto& name : pictureNames())
        pictures.push_back(Image::named(name));
    const double height = Screen::mainScreen().bounds().height() == 568 ? 550 : 465;
    pager_
        = CycleScrollView::create(Rect(0, 0, 320, height), CycleScrollView::kHorizontal, std::move(pictures));
    pager_->setDelegate(self_.as<CycleScrollViewDelegate>(this));
    view()->addSubview(pager_);
}

void ReadMeViewController::cycleScrollViewDelegateDidScrollImageView(CycleScrollView&, int32_t page)
{
    UserDefaults::standard().setString("readme", "1");
    if (page != kShellPage || flag_)
        return;
    flag_ = true;
    presentViewController(std::make_shared<MainTabViewController>(), true);
}

} // namespace hs
