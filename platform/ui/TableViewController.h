#pragma once
// A screen whose view is a table it serves itself: data source and delegate
// are the screen. Rows selected when the screen left are deselected as it
// comes back (clearsSelectionOnViewWillAppear).
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace platform {

class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);

    // The table (loads the view when needed).
    const std::shared_ptr<TableView>& tableView();
    TableViewStyle tableViewStyle() const { return style_; }
    bool clearsSelectionOnViewWillAppear() const { return clearsSelection_; }
    void setClearsSelectionOnViewWillAppear(bool on) { clearsSelection_ = on; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(TableView&, int) override { return 0; }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView&, const IndexPath&) override { return nullptr; }

private:
    TableViewStyle style_;
    bool clearsSelection_ = true;
    bool loadedOnce_ = false;
    std::shared_ptr<TableView> table_;
};

} // namespace platform
