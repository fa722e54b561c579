#pragma once
// The me tab root.
// Until its subsystem lands it shows its name and the skin entry; its tab
// answers come from its position.
#include "screenkit/PlaceholderTabRoot.h"

namespace hs {

class MineHomeVC : public PlaceholderTabRoot {
public:
    static constexpr const char* kSkinEntryTitle = "换肤";

    void viewDidLoad() override;
    // The skin entry: presents the skin chooser in its own navigation stack.
    void showSkinChooser();
};

} // namespace hs
