#pragma once
// A full-screen notice: accepting it ("banquan" = "1", the session token
// cleared) leads to the sign-in screen, refusing it ends the program.
#include "platform/ui/ViewController.h"

namespace hs {

class NoticeViewController : public platform::ViewController {
public:
    static constexpr const char* kAcceptTitle = "同意";
    static constexpr const char* kRefuseTitle = "不同意";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void goTo(); // the accept button
    void close(); // the refuse button
};

} // namespace hs
