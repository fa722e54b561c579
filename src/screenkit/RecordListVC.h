#pragma once
// The base of table screens that show pages of records. A subclass gives
//
//   cellForRecord(table, record, row)   the cell (dequeue by identifier for reuse)
//   didSelectRecord(record, row)        what a tap on a row does (rows are checked)
//   requestPage(page, done)             the client call for a page, handing `done` on
//
// and may set an empty-state text, a page size, and react to failures. The base
// asks for page 1 when the view loads, again on pull-to-refresh (replacing a
// running request, whose reply is then dropped), and for the next page on
// load-more; a reply reaches the screen only while it lives.
#include "core/ServiceResult.h"
#include "platform/net/HttpRequestOperation.h"
#include "screenkit/RecordListBase.h"

#include <functional>
#include <vector>

namespace hs {

template<class Record>
class RecordListVC : public RecordListBase {
public:
    using Page = std::vector<Record>;
    using PageDone = std::function<void(ServiceResult<Page>)>;

    const Page& records() const { return records_; }

protected:
    // Changes the shown records that `match` picks (a count raised elsewhere) and
    // redraws the rows.
    template<class Match, class Change>
    void updateRecords(Match match, Change change)
    {
        for (Record& record : records_)
            if (match(record))
                change(record);
        if (tableView())
            tableView()->reloadData();
    }
    // The record of a row, to keep what is worked out for it when it shows.
    Record& recordAt(int row) { return records_[static_cast<size_t>(row)]; }
    // Drops the rows shown (a list about to show other records, which may not come).
    void clearRecords()
    {
        records_.clear();
        if (tableView())
            tableView()->reloadData();
    }

    virtual platform::TableViewCell::Ptr cellForRecord(
        platform::TableView& table, const Record& record, int row)
        = 0;
    virtual void didSelectRecord(const Record& record, int row) = 0;
    // Starts the call for `page` and returns its operation (or nullptr); `done`
    // runs on the main loop while this screen lives and the page is still wanted.
    virtual platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) = 0;

private:
    int recordCount() const final { return static_cast<int>(records_.size()); }
    platform::TableViewCell::Ptr cellForRow(platform::TableView& table, int row) final
    {
        return cellForRecord(table, records_[static_cast<size_t>(row)], row);
    }
    void didSelectRow(int row) final { didSelectRecord(records_[static_cast<size_t>(row)], row); }
    void startPageRequest(RequestSlot& slot, int page) final
    {
        slot.start([&](auto done) { return requestPage(page, std::move(done)); },
            [this, page](ServiceResult<Page> result) {
                if (!result) {
                    pageEnded(page, false, 0);
                    pageFailed(page, result.error());
                    return;
                }
                const int count = static_cast<int>(result.value().size());
                if (page == kFirstPage && (count > 0 || !keepsRowsOnEmptyFirstPage()))
                    records_ = std::move(result.value());
                else
                    records_.insert(records_.end(), std::make_move_iterator(result.value().begin()),
                        std::make_move_iterator(result.value().end()));
                pageEnded(page, true, count);
            });
    }

    Page records_;
};

} // namespace hs
