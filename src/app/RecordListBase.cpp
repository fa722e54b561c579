/*
 * Shows records in a table that is loaded page by page, with a centred label for an empty list.
 * Pulling the header asks for the first page and pulling the footer for the one after
 * currentPage_; load hands both to startPageRequest. pageEnded takes the outcome, moves the paging
 * state on and stops both refresh indicators. Row counts, cells and selections are passed on to
 * the subclass hooks once the index has been checked.
 */
#include "app/RecordListBase.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace hs {

using namespace platform;

RecordListBase::RecordListBase() = default;
RecordListBase::~RecordListBase() = default;

void RecordListBase::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    tableView_ = std::make_shared<TableView>(view()->bounds());
    tableView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    tableView_->setDataSource(sharedAs<RecordListBase>());
    tableView_->setDelegate(sharedAs<RecordListBase>());
    view()->addSubview(tableView_);
    setupHeaderRefreshWithTableView(*tableView_);
    setupFooterRefreshWithTableView(*tableView_);

    emptyLabel_ = std::make_shared<Label>(Rect(0, 0, view()->bounds().width(), 44));
    emptyLabel_->setTextAlignment(TextAlignment::Center);
    emptyLabel_->setNumberOfLines(0);
    emptyLabel_->setText(emptyText_);
    emptyLabel_->setHidden(true);
    view()->addSubview(emptyLabel_);

    tableView_->reloadData();
    if (loadsFirstPageOnLoad())
        reloadFirstPage();
}

void RecordListBase::setEmptyText(const std::string& text)
{
    // The text may be set before the view exists; viewDidLoad then gives the stored copy to the
    // label.
    emptyText_ = text;
    if (emptyLabel_)
        emptyLabel_->setText(text);
}

void RecordListBase::reloadFirstPage()
{
    load(kFirstPage);
}

void RecordListBase::loadNextPage()
{
    // A refused pull starts no request of its own, so its footer indicator is stopped here.
    if (isLoading() || !hasMore_ || currentPage_ < kFirstPage) {
        if (tableView_)
            footerStopRereshing(*tableView_);
        return;
    }
    load(currentPage_ + 1);
}

void RecordListBase::headerRereshing()
{
    reloadFirstPage();
}

void RecordListBase::footerRereshing()
{
    loadNextPage();
}

void RecordListBase::load(int page)
{
    // A newer page 1 replaces whatever page request runs; its reply is dropped.
    startPageRequest(pageSlot_, page);
}

void RecordListBase::pageEnded(int page, bool ok, int count)
{
    // A failed page leaves both fields alone, so the next footer pull asks for the same page
    // again. A full page counts as a sign of more: with a page size of 20, 20 records set hasMore_
    // and 19 clear it.
    if (ok) {
        currentPage_ = page;
        hasMore_ = count >= pageSize();
    }
    if (tableView_) {
        tableView_->reloadData();
        headerStopRereshing(*tableView_);
        footerStopRereshing(*tableView_);
    }
    if (page == kFirstPage && ok)
        showEmptyState();
}

void RecordListBase::showEmptyState()
{
    if (emptyLabel_)
        emptyLabel_->setHidden(recordCount() > 0 || emptyText_.empty());
}

int RecordListBase::numberOfRowsInSection(TableView&, int section)
{
    return section == 0 ? recordCount() : 0;
}

TableViewCell::Ptr RecordListBase::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // A row of a stale index gets a blank cell rather than another record.
    if (path.section != 0 || path.row < 0 || path.row >= recordCount())
        return std::make_shared<TableViewCell>();
    return cellForRow(table, path.row);
}

void RecordListBase::didSelectRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (path.section != 0 || path.row < 0 || path.row >= recordCount())
        return;
    didSelectRow(path.row);
}

} // namespace hs
