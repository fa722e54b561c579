/*
 * Pages a table through one request slot: load() starts a request and pageEnded() settles it. The
 * records must already be stored when pageEnded() runs, because it compares recordCount() with the
 * number that arrived. currentPage_ and hasMore_ change only there, and they decide whether the
 * footer, the load-more row and loadNextPage() act. The rows are the records in section 0, plus
 * one extra row at the end while a list that pages by rows has more.
 */
#include "screenkit/RecordListBase.h"

#include "screenkit/EmptyListText.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace hs {

using namespace platform;

RecordListBase::RecordListBase() = default;
RecordListBase::~RecordListBase() = default;

void RecordListBase::viewDidLoad()
{
    DragReloadTableViewController::viewDidLoad();
    footer_ = std::make_shared<LoadMoreFooterView>(
        Rect(0, 0, view()->bounds().width(), LoadMoreFooterView::kLoadingInset));
    footer_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    footer_->setDelegate(sharedAs<RecordListBase>());
    footer_->setHidden(true);
    tableView()->addSubview(footer_);

    emptyLabel_ = EmptyListText::make(emptyText_, view()->bounds().width());
    view()->addSubview(emptyLabel_);

    tableView()->reloadData();
    // Asked for last, so that the footer and the empty label exist by the time a reply is handled.
    if (loadsFirstPageOnLoad())
        reloadFirstPage();
}

void RecordListBase::setEmptyText(const std::string& text)
{
    emptyText_ = text;
    // Before the view loads there is no label yet; viewDidLoad() makes it with the stored text.
    if (emptyLabel_)
        emptyLabel_->setText(text);
}

void RecordListBase::reloadFirstPage()
{
    load(kFirstPage);
}

void RecordListBase::loadNextPage()
{
    // Until a first page has arrived currentPage_ is 0, and only reloadFirstPage() can ask for it.
    // A refused call still ends a footer that is already loading, or it would keep its spinner and
    // inset.
    if (isLoading() || !hasMore_ || currentPage_ < kFirstPage) {
        if (footer_ && footer_->isLoading() && tableView())
            footer_->loadMoreScrollViewDataSourceDidFinishedLoading(*tableView());
        return;
    }
    load(currentPage_ + 1);
}

void RecordListBase::refresh()
{
    reloadFirstPage();
}

void RecordListBase::loadMoreFooterDidTriggerLoadMore(LoadMoreFooterView&)
{
    // The footer enters its loading state after telling: end it on the next turn
    // when no page is asked for.
    if (isLoading() || !hasMore_ || currentPage_ < kFirstPage) {
        // loadNextPage() checks the conditions again on that turn: it either ends the footer's
        // loading or, if the running request has finished by then, asks for the next page.
        afterDelay(0, [this] { loadNextPage(); });
        return;
    }
    loadNextPage();
}

void RecordListBase::scrollViewDidScroll(ScrollView& scrollView)
{
    DragReloadTableViewController::scrollViewDidScroll(scrollView);
    if (footer_ && footerFollowsScrolling())
        footer_->loadMoreScrollViewDidScroll(scrollView);
}

void RecordListBase::scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate)
{
    DragReloadTableViewController::scrollViewDidEndDragging(scrollView, decelerate);
    if (footer_ && footerFollowsScrolling())
        footer_->loadMoreScrollViewDidEndDragging(scrollView);
}

void RecordListBase::placeFooter()
{
    TableView* table = tableView().get();
    if (!footer_ || !table)
        return;
    // In a table 500 high, content of 300 puts the footer at 500 and content of 1200 puts it at
    // 1200.
    const double y = std::max(table->contentSize().height, table->bounds().height());
    footer_->setFrame(Rect(0, y, table->bounds().width(), LoadMoreFooterView::kLoadingInset));
    footer_->setHidden(recordCount() == 0 || showsLoadMoreRow());
    if (!hasMore_)
        footer_->setState(LoadMoreFooterView::NoMoreData);
    else if (!footer_->isLoading())
        footer_->setState(LoadMoreFooterView::Normal);
}

void RecordListBase::load(int page)
{
    // A newer page 1 replaces whatever page request runs; its reply is dropped.
    startPageRequest(pageSlot_, page);
}

void RecordListBase::pageEnded(int page, bool ok, int count)
{
    if (loadMoreIndicator_)
        loadMoreIndicator_->stopAnimating();
    // True when an empty first page left the old rows in place. Had the records been replaced,
    // recordCount() would be 0 here.
    const bool keptRows = page == kFirstPage && count == 0 && recordCount() > 0;
    // A failed page leaves the paging as it was: if page 3 fails after page 2, currentPage_ stays
    // 2 and the next attempt asks for 3 again.
    if (ok && !keptRows) {
        currentPage_ = page;
        hasMore_ = hasMoreAfter(page, count);
    }
    if (TableView* table = tableView().get()) {
        table->reloadData();
        if (loading())
            stopLoading();
        if (footer_ && footer_->isLoading())
            footer_->loadMoreScrollViewDataSourceDidFinishedLoading(*table);
        // Comes after reloadData() and the end of loading, since it reads the table's content
        // height and the footer's loading flag.
        placeFooter();
    }
    if (page == kFirstPage && ok)
        showEmptyState();
}

void RecordListBase::showEmptyState()
{
    if (!emptyLabel_)
        return;
    // At the table's top, wherever the screen placed the table (below a search bar, say).
    const auto& table = tableView();
    EmptyListText::place(*emptyLabel_, table ? table->frame() : emptyLabel_->frame(), recordCount() == 0);
}

void RecordListBase::loadMoreByRow()
{
    // The same conditions as in loadNextPage(), checked first so that the spinner never starts
    // without a request to stop it.
    if (isLoading() || !showsLoadMoreRowNow())
        return;
    if (loadMoreIndicator_)
        loadMoreIndicator_->startAnimating();
    loadNextPage();
}

bool RecordListBase::showsLoadMoreRowNow() const
{
    return showsLoadMoreRow() && hasMore_ && currentPage_ >= kFirstPage && recordCount() > 0;
}

bool RecordListBase::isLoadMoreRow(const IndexPath& path) const
{
    // The extra row follows the records: with 10 of them, rows 0 to 9 are records and row 10 loads
    // more.
    return path.section == 0 && path.row == recordCount() && showsLoadMoreRowNow();
}

int RecordListBase::numberOfRowsInSection(TableView&, int section)
{
    if (section != 0)
        return 0;
    return recordCount() + (showsLoadMoreRowNow() ? 1 : 0);
}

TableViewCell::Ptr RecordListBase::loadMoreCell(TableView& table)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kLoadMoreIdentifier);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kLoadMoreIdentifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->textLabel().setTextAlignment(TextAlignment::Center);
        cell->textLabel().setFont(Font::systemFont(15));
        cell->textLabel().setText(kLoadMoreText);
        auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
        spinner->setHidesWhenStopped(true);
        cell->setAccessoryView(spinner);
    }
    // The table may hand back a reused cell, so the spinner is taken from the cell about to show;
    // pageEnded() then stops the right one.
    loadMoreIndicator_ = std::dynamic_pointer_cast<ActivityIndicatorView>(cell->accessoryView());
    if (loadMoreIndicator_ && !isLoading())
        loadMoreIndicator_->stopAnimating();
    return cell;
}

TableViewCell::Ptr RecordListBase::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    if (isLoadMoreRow(path))
        return loadMoreCell(table);
    // A row of a stale index gets a blank cell rather than another record.
    if (path.section != 0 || path.row < 0 || path.row >= recordCount())
        return std::make_shared<TableViewCell>();
    return cellForRow(table, path.row);
}

void RecordListBase::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // Tested before the range check, which would reject this row because its index equals
    // recordCount().
    if (isLoadMoreRow(path)) {
        table.deselectRowAtIndexPath(path, true);
        loadMoreByRow();
        return;
    }
    if (path.section != 0 || path.row < 0 || path.row >= recordCount())
        return;
    didSelectRow(path.row);
}

} // namespace hs
