#pragma once
// "应用超市": the applications of the store lookup of the one store identifier,
// a row each (icon, name, "版本:" version); a tap opens the store's product page
// of the application. The list is asked for once, when the view loads. A lookup
// the mapping refuses leaves the table empty without a word; a transport
// failure says "加载失败".
#include "clients/resources/ItunesItem.h"
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/StoreProductViewController.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ProgressHud;
}

namespace hs {

class ResourceSuperMarketViewController : public HuoDongBaseVC,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate,
                                          public platform::StoreProductViewControllerDelegate {
public:
    static constexpr const char* kTitle = "应用超市";
    static constexpr const char* kLoading = "加载中...";
    static constexpr const char* kFailed = "加载失败";
    static constexpr const char* kIconPlaceholder = "avatar_0";

    ResourceSuperMarketViewController();
    ~ResourceSuperMarketViewController() override;

    void viewDidLoad() override;
    void onBack() override;
    void getDataList();
    void openAppWithId(const std::string& trackId);

    const std::vector<ItunesItem>& arrayList() const { return arrayList_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // The product page that loads or shows; nothing otherwise.
    const std::shared_ptr<platform::StoreProductViewController>& productPage() const { return productPage_; }

    int numberOfRowsInSection(platform::TableView&, int) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 60; }
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void productViewControllerDidFinish(platform::StoreProductViewController& page) override;

private:
    std::vector<ItunesItem> arrayList_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::ProgressHud> hud_;
    std::shared_ptr<platform::StoreProductViewController> productPage_;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
    platform::SelfDelegate self_;
};

} // namespace hs
