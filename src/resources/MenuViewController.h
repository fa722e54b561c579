#pragma once
// The category menu of the older net disk, its container's left panel: six
// categories ("默认分类" … "其他文件") whose section number is the folder an
// upload goes to. Choosing one writes it to "fileid", announces it as
// "NetDiskSideMenuChanged" (the number as text), closes the panel and, once it
// has closed, when the container's centre is a navigation stack, titles its
// top screen with the category and deselects the row chosen in its table.
#include "platform/foundation/Json.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace hs {

class MenuViewController : public platform::ViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate {
public:
    static constexpr const char* kFolderKey = "fileid";
    static constexpr const char* kChangedNotification = "NetDiskSideMenuChanged";
    static constexpr const char* kCellText = "CellText";
    static constexpr const char* kCellImage = "CellImage";
    static constexpr double kHeaderHeight = 21;

    // The categories by folder number.
    static const std::vector<std::string>& categoryTitles();

    // The six categories, one row each, with no header; `listViewController`
    // becomes the menu's one list screen.
    static std::shared_ptr<MenuViewController> menu(bool shownOnLoaded, const Ptr& listViewController);

    // `headers`: one text or null a section; `cellInfos`: one list of row
    // dictionaries a section.
    MenuViewController(platform::Json headers, std::vector<Ptr> controllers, platform::Json cellInfos,
        bool shownOnLoaded);
    ~MenuViewController() override;

    std::vector<Ptr> controllers() const;
    void setControllers(std::vector<Ptr> controllers);

    void viewDidLoad() override;
    // Selects the row; with no scroll position it also scrolls to it.
    void selectRowAtIndexPath(
        const platform::IndexPath& path, bool animated, platform::TableViewScrollPosition position);
    // The panel is the container's: these do nothing (the completion is not run).
    void toggleSidebar(bool, double) { }
    void toggleSidebar(bool, double, const std::function<void(bool)>&) { }

    const std::shared_ptr<platform::TableView>& menuTableView() const { return menuTableView_; }

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 44; }
    double heightForHeaderInSection(platform::TableView&, int section) override;
    platform::View::Ptr viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    const platform::Json& rowOf(const platform::IndexPath& path) const;

    platform::Json headers_;
    platform::Json cellInfos_;
    mutable std::mutex controllersMutex_;
    std::vector<Ptr> controllers_;
    bool shownOnLoaded_ = false;
    std::shared_ptr<platform::TableView> menuTableView_;
    platform::SelfDelegate self_;
};

} // namespace hs
