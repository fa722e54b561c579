#pragma once
// "搜索": hosts the resource search box with its keyboard up at once, and closes
// (dismissed when it is its stack's only screen, else popped) when any search
// box announces "resourceSearchFinish". The delegate hears from the box.
#include "resources/ResoureSearchView.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>

namespace hs {

class ResourceSearchViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "搜索";

    explicit ResourceSearchViewController(std::weak_ptr<ResourceSearchDelegate> delegateVC);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void onBack() override { backPage(); }
    void backPage();

    const std::shared_ptr<ResoureSearchView>& searchView() const { return searchView_; }

private:
    std::weak_ptr<ResourceSearchDelegate> delegateVC_;
    std::shared_ptr<ResoureSearchView> searchView_;
};

} // namespace hs
