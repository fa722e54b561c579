#pragma once
// The learning-resources tab root. Each time it comes on screen it brings the
// learning red point of the root tab bar up to date.
// Until its subsystem lands it shows its name; its tab answers come from its position.
#include "screenkit/PlaceholderTabRoot.h"

namespace hs {

class XueXiZiYuanVC : public PlaceholderTabRoot {
public:
    void viewWillAppear(bool animated) override;
};

} // namespace hs
