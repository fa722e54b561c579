#pragma once
// The activity screens that other screens open by class name ("QiangPiaoVC",
// "MineVC", "MyTicketVC" ...), each made with plain init. A name without a
// screen yet makes nothing, and the tap that asked for it does nothing.
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>

namespace hs {

class HuoDongScreens {
public:
    using Maker = std::function<platform::ViewController::Ptr()>;

    // A new screen of the class, or nullptr for a name that has none.
    static platform::ViewController::Ptr make(const std::string& className);
    // Adds or replaces the screen made for a name.
    static void registerScreen(const std::string& className, Maker maker);
    // Back to the built-in table.
    static void reset();
};

} // namespace hs
