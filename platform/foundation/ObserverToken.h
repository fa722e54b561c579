#pragma once
// The handle of one notification observation, apart from the notification
// centre so that classes keeping tokens as members need not see the centre's
// payload types.
#include <memory>
#include <utility>

namespace platform {

class NotificationCenter;

// Ends its observation when destroyed or reset.
class ObserverToken {
public:
    ObserverToken() = default;
    ~ObserverToken();
    ObserverToken(ObserverToken&&) noexcept;
    ObserverToken& operator=(ObserverToken&&) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    void reset();
    bool active() const { return id_ != 0; }

private:
    friend class NotificationCenter;
    ObserverToken(std::weak_ptr<void> center, unsigned long id) : center_(std::move(center)), id_(id) { }
    std::weak_ptr<void> center_;
    unsigned long id_ = 0;
};

} // namespace platform
