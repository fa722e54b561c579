#pragma once
// A drop-down list of the signed-in community user's classes ("grade name"
// followed by "class name"), read once when the menu is made. A pick hides the
// menu and tells the delegate the row and its text.
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class CustomTableMenuDelegate {
public:
    virtual ~CustomTableMenuDelegate() = default;
    virtual void didSelectIndex(int /*index*/, const std::string& /*className*/) { }
};

class CustomTableMenu : public platform::View,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate {
public:
    static constexpr double kRowHeight = 44;

    explicit CustomTableMenu(const platform::Rect& frame);
    ~CustomTableMenu() override;

    void viewLayout();
    // The table takes the menu's whole size again and reloads.
    void freshLayout();

    const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
    // Not owned.
    void setDelegate(std::weak_ptr<CustomTableMenuDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<CustomTableMenuDelegate> delegate() const { return delegate_.lock(); }
    const std::vector<std::string>& dataArray() const { return dataArray_; }
    void setDataArray(std::vector<std::string> rows) { dataArray_ = std::move(rows); }

    int numberOfSectionsInTableView(platform::TableView&) override { return 1; }
    int numberOfRowsInSection(platform::TableView&, int) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override
    {
        return kRowHeight;
    }
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    std::shared_ptr<platform::TableView> tableview_;
    std::weak_ptr<CustomTableMenuDelegate> delegate_;
    std::vector<std::string> dataArray_;
    // Lends the table a weak handle on this menu as its data source and delegate.
    std::shared_ptr<int> tableAnchor_ = std::make_shared<int>(0);
};

} // namespace hs
