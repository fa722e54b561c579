#pragma once
// "我": the activity personal menu, three fixed rows that open the user's
// tickets, uploads and votes by class name. Sends no request.
#include "screenkit/HuoDongBaseVC.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class MineVC : public HuoDongBaseVC,
               public platform::TableViewDataSource,
               public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "我";
    static constexpr double kRowHeight = 67;

    MineVC();
    ~MineVC() override;

    void viewDidLoad() override;

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    std::shared_ptr<platform::TableView> tableView;
    std::vector<std::string> titleArray;
    std::vector<std::string> imageArray;
    std::vector<std::string> viewControllerArray;
};

} // namespace hs
