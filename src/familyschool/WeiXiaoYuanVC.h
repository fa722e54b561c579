#pragma once
// The micro-campus tab root. Each time it comes on screen it brings the
// micro-campus red point of the root tab bar up to date.
// Until its subsystem lands it shows its name; its tab answers come from its position.
#include "app/PlaceholderTabRoot.h"

namespace hs {

class WeiXiaoYuanVC : public PlaceholderTabRoot {
public:
    static constexpr const char* kSkinEntryTitle = "换肤";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The settings entry: presents the skin chooser in its own navigation stack.
    void showSkinChooser();
};

} // namespace hs
