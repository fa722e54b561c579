#pragma once
// The chat kit's base screen: a plain screen whose view is white.
#include "platform/ui/ViewController.h"

namespace platform {

class ChatKitBaseViewController : public ViewController {
public:
    void viewDidLoad() override;
};

} // namespace platform
