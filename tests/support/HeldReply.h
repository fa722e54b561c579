#pragma once
// A reply a test holds back: a route handler waits on opened() until release(),
// which the holder's end also does, so that a server with such a route always
// stops, whatever the test asserted before.
#include <future>

namespace testsupport {

class HeldReply {
public:
    HeldReply() : opened_(gate_.get_future().share()) { }
    ~HeldReply() { release(); }
    HeldReply(const HeldReply&) = delete;
    HeldReply& operator=(const HeldReply&) = delete;

    // What a handler waits on (any thread).
    std::shared_future<void> opened() const { return opened_; }
    void release()
    {
        if (!released_) {
            released_ = true;
            gate_.set_value();
        }
    }

private:
    std::promise<void> gate_;
    std::shared_future<void> opened_;
    bool released_ = false;
};

} // namespace testsupport
