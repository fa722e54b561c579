#pragma once
// "设置" of the learning resources: the grade ("GRADE") and the textbook
// version ("BOOKVERSION"). Each is a section whose header shows the current
// value and opens or closes the section's choices; a choice is stored, closes
// its section and shows in the header. The resource list sends the grade with
// its next request; the version is kept only.
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Control;
} // namespace platform

namespace hs {

class SelectResoureSettingViewController : public HuoDongBaseVC,
                                           public platform::TableViewDataSource,
                                           public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "设置";
    static constexpr const char* kGradeKey = "GRADE";
    static constexpr const char* kVersionKey = "BOOKVERSION";
    static constexpr double kRowHeight = 40;
    enum Section { Grade = 0, Version = 1 };

    SelectResoureSettingViewController();
    ~SelectResoureSettingViewController() override;

    void viewDidLoad() override;
    // Opens the header's section when it was closed, else closes it.
    void headerBtnClicked(platform::Control& header);

    // The header's text: "所处年级:<grade>" or "教材版本:<version>".
    static std::string headerText(int section);
    const std::vector<std::string>& values(int section) const
    {
        return resArray_[static_cast<size_t>(section)];
    }
    bool isOpen(int section) const { return open_[static_cast<size_t>(section)]; }
    const std::shared_ptr<platform::TableView>& table() const { return table_; }

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override
    {
        return kRowHeight;
    }
    double heightForHeaderInSection(platform::TableView&, int) override { return kRowHeight; }
    double heightForFooterInSection(platform::TableView&, int) override { return 1; }
    platform::View::Ptr viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    std::array<std::vector<std::string>, 2> resArray_;
    std::array<bool, 2> open_{false, false};
    std::array<std::shared_ptr<platform::Button>, 2> headers_;
    std::shared_ptr<platform::TableView> table_;
    platform::SelfDelegate self_;
};

} // namespace hs
