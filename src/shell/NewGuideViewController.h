#pragma once
// The paged introduction of the very first launch: three full-screen pictures;
// on the last one the start button ends the guide for good and opens the
// sign-in screen over it.
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class PageControl;
} // namespace platform

namespace hs {

class NewGuideViewController : public platform::ViewController, public platform::ScrollViewDelegate {
public:
    static constexpr const char* kStartTitle = "立即体验";

    NewGuideViewController();

    std::vector<std::string> arrayPages;
    std::shared_ptr<platform::ScrollView> scrollView;
    std::shared_ptr<platform::PageControl> pageControl;
    std::shared_ptr<platform::Button> button;

    // The guide covers the whole screen.
    void loadView() override;
    void viewDidLoad() override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    // The start button's action.
    void onStart();
};

} // namespace hs
