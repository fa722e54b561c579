#pragma once
// The daily treasure-box lucky draw that a carrying screen sets up with its own
// page code when its view loads. Until the activity subsystem lands it only
// records the carrying screen and the page code.
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

namespace hs {

class DailyDrawHook {
public:
    explicit DailyDrawHook(std::string pageCode) : pageCode_(std::move(pageCode)) { }

    // Called from the carrying screen's view loading.
    void setUp(platform::ViewController& screen);

    const std::string& pageCode() const { return pageCode_; }
    bool isSetUp() const { return setUp_; }
    // The carrying screen, while it lives.
    std::shared_ptr<platform::ViewController> screen() const { return screen_.lock(); }

private:
    std::string pageCode_;
    bool setUp_ = false;
    std::weak_ptr<platform::ViewController> screen_;
};

} // namespace hs
