/*
 * Lets the base class load first, then paints the view's background white.
 */
#include "platform/ui/ChatKitBaseViewController.h"

#include "platform/ui/Color.h"

namespace platform {

void ChatKitBaseViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
}

} // namespace platform
