#pragma once
// The education-news home. Until its subsystem lands it shows its title; the
// sign-in screen presents it.
#include "platform/ui/ViewController.h"

namespace hs {

class ZXMainViewController : public platform::ViewController {
public:
    static constexpr const char* kTitle = "教育资讯";

    ZXMainViewController();
    void viewDidLoad() override;

    // Presented (not pushed): the screen closes itself by dismissing.
    void setIsPresent(bool present) { isPresent_ = present; }
    bool isPresent() const { return isPresent_; }

private:
    void close();

    bool isPresent_ = false;
};

} // namespace hs
