#pragma once
// "个人网盘", the older shell's personal net disk: a side-panel container whose
// left panel is the category menu (MenuViewController) and whose centre names
// the category an upload goes to ("fileid", "0" when the screen is made).
// "上传" presents the file chooser (UploadNetdiskViewController) on the
// device's media folder; the back button dismisses the screen.
#include "platform/ui/DrawerController.h"

#include <memory>
#include <string>

namespace platform {
class Label;
}

namespace hs {

class MenuViewController;

class NetDiskViewController : public platform::DrawerController {
public:
    static constexpr const char* kTitle = "个人网盘";
    static constexpr const char* kUploadTitle = "上传";
    static constexpr const char* kCategoriesTitle = "选择分类";

    NetDiskViewController();
    ~NetDiskViewController() override;

    void viewDidLoad() override;
    void showUploadController();
    void backPage();
    // A category was chosen in the menu (the notification's object is its number).
    void sideMenuChanged(const platform::Notification& note);
    void showCategories();

    // The folder the chooser starts in.
    static std::string mediaFolder();
    const std::shared_ptr<MenuViewController>& menu() const { return menu_; }
    std::string categoryText() const;

private:
    NetDiskViewController(const Ptr& centre, std::shared_ptr<MenuViewController> panel);
    void showCategory(int folder);

    std::shared_ptr<MenuViewController> menu_;
    std::shared_ptr<platform::Label> categoryLabel_;
};

} // namespace hs
