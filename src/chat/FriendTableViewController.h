#pragma once
// The class groups and their members, from which a one-to-one chat starts.
// Until its screen lands it shows its title.
#include "app/PlaceholderScreen.h"

#include <string>

namespace hs {

class FriendTableViewController : public PlaceholderScreen {
public:
    FriendTableViewController() : PlaceholderScreen("查看好友") { }

    // Set by the opener before the push: a group conversation's id, or empty.
    std::string group_id;
};

} // namespace hs
