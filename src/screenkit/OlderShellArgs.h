#pragma once
// Arguments of the screens the older main shell opens by class name.
#include <string>

namespace hs {

// "FolderViewController": the folder the browser stays inside, and whether it
// shows that folder's own row and the row up.
struct FolderBrowserArgs {
    std::string basePath;
    bool showRootAndUpperlayer = false;
};

// "TabAddrListViewController": "1" opened as a screen, "2" as a tab home.
struct AddressListHomeArgs {
    std::string type;
};

} // namespace hs
