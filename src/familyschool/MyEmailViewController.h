#pragma once
// "办公短信", the office-SMS springboard of the older grid home: three entries
// (write, inbox, outbox) on the office category "1". "发信息" pushes compose,
// "收件箱" and "发件箱" push the general message box titled with the entry's
// name. Presented in a navigation stack of its own, which its back button closes.
#include "widgets/SpringBoardView.h"

#include "screenkit/HuoDongBaseVC.h"

#include <memory>

namespace hs {

class MyEmailViewController : public HuoDongBaseVC,
                              public SpringBoardViewDataSource,
                              public SpringBoardViewDelegate {
public:
    static constexpr const char* kTitle = "办公短信";

    MyEmailViewController();
    ~MyEmailViewController() override;

    void viewDidLoad() override;

    const std::shared_ptr<SpringBoardView>& springView() const { return springView_; }

    long long numberOfRowsInSpringBoardView(SpringBoardView&) override { return 3; }
    platform::Json detailListContentItem(SpringBoardView&, long long row) override;
    void springBoardDidSelectRowAtAttribute(SpringBoardView&, const platform::Json& attributes) override;

private:
    std::shared_ptr<SpringBoardView> springView_;
};

} // namespace hs
