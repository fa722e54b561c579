#pragma once
// The read-me pager of the older shell: five pictures on the cyclic picture
// pager (the second by user type). Every page report stores "readme" = "1";
// the first report of the fifth page presents a new older main shell, and the
// fifth page seen again opens no second one.
#include "widgets/CycleScrollView.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class ReadMeViewController : public platform::ViewController, public CycleScrollViewDelegate {
public:
    static constexpr int32_t kShellPage = 5;

    // The five pictures for the stored user type ("type").
    static std::vector<std::string> pictureNames();

    ReadMeViewController();
    ~ReadMeViewController() override;

    // Set once the shell has been presented.
    bool flag() const { return flag_; }
    const std::shared_ptr<CycleScrollView>& pager() const { return pager_; }

    void viewDidLoad() override;
    void cycleScrollViewDelegateDidScrollImageView(CycleScrollView& pager, int32_t page) override;

private:
    bool flag_ = false;
    std::shared_ptr<CycleScrollView> pager_;
    platform::SelfDelegate self_;
};

} // namespace hs
