#pragma once
// The last step both score screens share: the score messages go out as one
// "成绩" batch from the signed-in sender under the "正在发送..." overlay, with
// the send button held down. A refusal or failure shows its text and frees the
// button; success shows "发送成功" and, a second later, runs `sent` (the
// screen leaves). The reply reaches the screen only while its slot lives.
#include "core/RequestSlot.h"
#include "clients/familyschool/SMSClinet.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Button;
class ViewController;
} // namespace platform

namespace hs {

class ScoreBatchSender {
public:
    static void send(platform::ViewController& screen, RequestSlot& slot,
        std::shared_ptr<platform::Button> button, const std::vector<SMSClinet::BatchMessage>& list,
        std::function<void()> sent);
};

} // namespace hs
