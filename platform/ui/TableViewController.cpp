/*
 * Builds a table at the size of the application frame, wires the screen to it and fills it on the
 * first appearance. Later appearances only drop the selection.
 */
#include "platform/ui/TableViewController.h"

#include "platform/ui/Screen.h"

namespace platform {

TableViewController::TableViewController(TableViewStyle style) : style_(style) { }

const std::shared_ptr<TableView>& TableViewController::tableView()
{
    // Asking for the view runs loadView() if it has not run yet, and that is what fills table_.
    view();
    return table_;
}

void TableViewController::loadView()
{
    table_ = std::make_shared<TableView>(Screen::mainScreen().applicationFrame(), style_);
    table_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // The screen is held by a shared pointer by now; the table keeps it weakly.
    auto self = sharedAs<TableViewController>();
    table_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    table_->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    setView(table_);
}

void TableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Rows are loaded here once; data that changes later needs its own reloadData().
    if (!loadedOnce_) {
        loadedOnce_ = true;
        table_->reloadData();
        return;
    }
    if (clearsSelection_)
        for (auto& ip : table_->indexPathsForSelectedRows())
            table_->deselectRowAtIndexPath(ip, animated);
}

} // namespace platform
