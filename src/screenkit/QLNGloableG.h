#pragma once
// Process-wide holder of the count labels of the root tab bar's red points:
// noticeLabel1 (micro-campus) and noticeLabel3 (learning resources).
#include "platform/ui/Label.h"

#include <memory>

namespace hs {

class QLNGloableG : public platform::Label {
public:
    static QLNGloableG& shareInstance();

    std::shared_ptr<platform::Label> noticeLabel;
    std::shared_ptr<platform::Label> noticeLabel1;
    std::shared_ptr<platform::Label> noticeLabel2;
    std::shared_ptr<platform::Label> noticeLabel3;
};

} // namespace hs
