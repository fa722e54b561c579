#pragma once
// The account-binding screen: binds a service account to the signed-in
// account. The micro-campus tab shows its view in place of its entries while
// no service account is bound (flag 0: embedded there).
// Until its subsystem lands it shows its name.
#include "screenkit/PlaceholderScreen.h"

namespace hs {

class MyBindingViewController : public PlaceholderScreen {
public:
    static constexpr const char* kTitle = "账号绑定";

    MyBindingViewController() : PlaceholderScreen(kTitle) { }

    void setFlag(int flag) { flag_ = flag; }
    int flag() const { return flag_; }

private:
    int flag_ = 1;
};

} // namespace hs
