#pragma once
// The screens of this subsystem that other subsystems open by class name, and
// the conversation of a message.
#include <memory>

namespace platform {
class ViewController;
}

namespace hs {

class ScreenRegistry;
struct ChatDetailInfo;

class ChatScreens {
public:
    static void registerScreens(ScreenRegistry& registry);
    // The conversation the message belongs to: its group's, or the person's.
    static std::shared_ptr<platform::ViewController> conversationOf(const ChatDetailInfo& message);
};

} // namespace hs
