#include "resources/XueXiZiYuanVC.h"

#include "screenkit/QLNGlable.h"
#include "screenkit/QLNGloableG.h"
#include "core/Global.h"
#include "platform/foundation/Json.h"

namespace hs {

void XueXiZiYuanVC::viewWillAppear(bool animated)
{
    PlaceholderTabRoot::viewWillAppear(animated);
    Global& global = Global::shareInstance();
    long long sum = global.czbs_count + global.tgjy_count + global.qkt_count;
    if (sum < 1) {
        if (auto& point = QLNGlable::shareInstance().bgimageView3) {
            point->removeFromSuperview();
            point->setHidden(true);
        }
    } else if (auto& label = QLNGloableG::shareInstance().noticeLabel3) {
        label->setText(std::to_string(sum));
    }
}

} // namespace hs
