#pragma once
// A plain view holding one navigation-bar button. Its touch area reaches
// `leftMargin` before and `rightMargin` past its bounds, so that a button moved
// towards the screen edge stays easy to hit.
#include "platform/ui/View.h"

namespace hs {

class NavButtonContainer : public platform::View {
public:
    using platform::View::View;

    double leftMargin = 0;
    double rightMargin = 0;

    bool pointInside(platform::Point point) const override;
};

} // namespace hs
