#pragma once
// The dimming view of the full-screen mask: black at alpha 0.6; a touch on it
// takes it away.
#include "platform/ui/View.h"

namespace hs {

class MaskView : public platform::View {
public:
    explicit MaskView(const platform::Rect& frame);
    void touchesBegan(const platform::Touch& touch) override;
};

} // namespace hs
