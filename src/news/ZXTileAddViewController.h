#pragma once
// "订阅": the fixed topic table, a check mark on each topic the home shows and
// a "订阅" button on each other; a press subscribes the row's topic through the
// home (which shows it when it comes into view again).
#include "screenkit/HuoDongBaseVC.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

namespace platform {
class Control;
}

namespace hs {

class ZXMainViewController;

class ZXTileAddViewController : public HuoDongBaseVC,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "订阅";
    static constexpr const char* kSubscribeTitle = "订阅";
    static constexpr double kRowHeight = 50;

    ZXTileAddViewController();
    ~ZXTileAddViewController() override;

    void setZxMainViewController(const std::shared_ptr<ZXMainViewController>& home) { home_ = home; }
    void setArrayList(std::vector<platform::Json> list) { arrayList_ = std::move(list); }
    const std::vector<platform::Json>& arrayList() const { return arrayList_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;
    void add(platform::Control& sender);
    // Subscribes the default tile whose index is the sender's tag, and shows
    // it marked; no control of this screen sends it.
    void tapAddButton(platform::Control& sender);
    // Nothing to reload: the table shows the fixed topics.
    void tapReloadButton() { }

    int numberOfRowsInSection(platform::TableView&, int) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override
    {
        return kRowHeight;
    }

private:
    std::weak_ptr<ZXMainViewController> home_;
    std::vector<platform::Json> arrayList_;
    std::shared_ptr<platform::TableView> tableView_;
};

} // namespace hs
