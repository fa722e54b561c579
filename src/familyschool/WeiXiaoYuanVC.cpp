#include "familyschool/WeiXiaoYuanVC.h"

#include "app/ChangeSkinViewController.h"
#include "app/QLNGlable.h"
#include "app/QLNGloableG.h"
#include "core/Global.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

namespace hs {

void WeiXiaoYuanVC::viewDidLoad()
{
    PlaceholderTabRoot::viewDidLoad();
    // The hub's settings entry: the skin chooser.
    auto skins
        = std::make_shared<platform::Button>(platform::Rect(20, 20, 80, 32), platform::ButtonType::Custom);
    skins->setTitle(kSkinEntryTitle);
    skins->setTitleColor(platform::Color::white());
    skins->setBackgroundColor(platform::Color::rgb255(0, 196, 184));
    skins->addTarget(this, &WeiXiaoYuanVC::showSkinChooser, platform::ControlEvent::TouchUpInside);
    view()->addSubview(skins);
}

void WeiXiaoYuanVC::showSkinChooser()
{
    auto nav = std::make_shared<platform::NavigationController>(std::make_shared<ChangeSkinViewController>());
    presentViewController(nav, true);
}

void WeiXiaoYuanVC::viewWillAppear(bool animated)
{
    PlaceholderTabRoot::viewWillAppear(animated);
    Global& global = Global::shareInstance();
    long long sum = 0;
    for (const std::string* count : {&global.jobmsg_count, &global.voice_homework_count, &global.notice_count,
             &global.homework_count, &global.remark_count, &global.safemsg_count, &global.score_count})
        sum += platform::textIntValue(*count);
    if (sum == 0) {
        if (auto& point = QLNGlable::shareInstance().bgimageView1) {
            point->removeFromSuperview();
            point->setHidden(true);
        }
    } else if (sum >= 1 && sum <= 10) {
        if (auto& label = QLNGloableG::shareInstance().noticeLabel1)
            label->setText(std::to_string(sum));
    }
}

} // namespace hs
