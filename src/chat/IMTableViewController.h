#pragma once
// The recent-chats list.
// Until its subsystem lands it shows its name.
#include "app/PlaceholderScreen.h"

namespace hs {

class IMTableViewController : public PlaceholderScreen {
public:
    static constexpr const char* kTitle = "语音聊天";

    IMTableViewController() : PlaceholderScreen(kTitle) { }
};

} // namespace hs
