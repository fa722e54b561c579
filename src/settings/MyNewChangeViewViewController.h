#pragma once
// "主题设置", the me tab's theme screen: the three skins 宝石蓝, 橘子黄 and
// 默认主题 with a check mark on the current user's skin. A tap only moves the
// mark; the done button saves the marked skin exactly as the shell's skin
// chooser does (the number under the login name held in "skinName", then
// "skin_type" and the five image names), posts "kChangeSkin" and goes back.
// Leaving by the back button stores nothing.
#include "screenkit/HuoDongBaseVC.h"
#include "screenkit/Skin.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

namespace hs {

class MyNewChangeViewViewController : public HuoDongBaseVC,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "主题设置";
    static constexpr const char* kDoneImage = "完成button";
    static constexpr int kRows = 3;
    static constexpr double kRowHeight = 60;

    struct Row {
        const char* title;
        const char* swatch;
        const char* number;
    };
    // 宝石蓝 (1), 橘子黄 (2), 默认主题 (3), in row order.
    static const Row& row(int index);
    // The skin number the marked row stands for (any row past the second: "3").
    static std::string numberOfRow(int index);
    // The row of the current user's stored skin: 0 without one (or below 1), -1
    // for a number past the table.
    static int currentRow();

    MyNewChangeViewViewController();
    ~MyNewChangeViewViewController() override;

    void viewDidLoad() override;

    // The done button: saves the marked skin, announces it and goes back.
    void changeColor();
    // Derives the images of the pending number and shows its bar on this screen.
    void changeSkin();

    int markedIndex() const { return markedIndex_; }
    // The row carrying the check mark (-1: none).
    int checkedRow() const { return checkedRow_; }
    const std::string& pendingNumber() const { return pending_; }
    const Skin::Images& images() const { return images_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    int numberOfRowsInSection(platform::TableView&, int) override { return kRows; }
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override
    {
        return kRowHeight;
    }
    double heightForFooterInSection(platform::TableView&, int) override { return 1; }
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    int markedIndex_ = 0;
    int checkedRow_ = 0;
    std::string pending_;
    Skin::Images images_;
    std::shared_ptr<platform::TableView> tableView_;
    platform::SelfDelegate self_;
};

} // namespace hs
