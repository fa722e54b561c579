/*
 * Shows rows that open into sub-rows by flattening both into one ordinary table. rebuild asks the
 * data source for the counts and lists in rows_, per section, what stands at each table row;
 * expanded_ holds the open rows. The inner table asks the Adapter, which turns its rows into paths
 * and passes the questions on to the data source and delegate. Taps come back the same way, and
 * selectRow may toggle the row, which rebuilds. Setting a data source reads nothing, so rows_
 * stays empty until a rebuild.
 */
#include "platform/ui/ExpandableTableView.h"

#include "platform/ui/Label.h"

namespace platform {

ExpandableTableViewCell::ExpandableTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    auto arrow = std::make_shared<Label>(Rect(0, 0, 20, 20));
    arrow->setTextAlignment(TextAlignment::Center);
    arrow->setTextColor(Color(0.55, 0.55, 0.58));
    arrow->setFont(Font::systemFont(12));
    setAccessoryView(arrow);
    updateIndicator();
}

void ExpandableTableViewCell::setExpandable(bool on)
{
    expandable_ = on;
    updateIndicator();
}

void ExpandableTableViewCell::setExpanded(bool on)
{
    expanded_ = on;
    updateIndicator();
}

// The text is set even while the arrow is hidden, so it is right once the row becomes expandable.
void ExpandableTableViewCell::updateIndicator()
{
    if (auto* arrow = dynamic_cast<Label*>(accessoryView().get())) {
        arrow->setText(expanded_ ? "▲" : "▼");
        arrow->setHidden(!expandable_);
    }
}

class ExpandableTableView::Adapter : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Adapter(ExpandableTableView& owner) : owner_(owner) { }

    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(owner_.rows_.size()); }
    int numberOfRowsInSection(TableView&, int section) override
    {
        return section < static_cast<int>(owner_.rows_.size())
            ? static_cast<int>(owner_.rows_[section].size())
            : 0;
    }

    TableViewCell::Ptr cellForRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        auto source = owner_.dataSource_.lock();
        const SubRowPath p = owner_.pathForTableRow(ip);
        TableViewCell::Ptr cell;
        if (source)
            cell = p.subRow == 0 ? source->cellForRowAtIndexPath(owner_, IndexPath::forRow(p.row, p.section))
                                 : source->cellForSubRowAtIndexPath(owner_, p);
        if (!cell)
            cell = std::make_shared<TableViewCell>();
        // A reused cell may still show another row's arrow, so the open state is set afresh from
        // expanded_.
        if (auto* expandable = dynamic_cast<ExpandableTableViewCell*>(cell.get());
            expandable && p.subRow == 0)
            expandable->setExpanded(owner_.isExpanded(IndexPath::forRow(p.row, p.section)));
        return cell;
    }

    double heightForRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        auto delegate = owner_.delegate_.lock();
        if (!delegate)
            return -1;
        const SubRowPath p = owner_.pathForTableRow(ip);
        return p.subRow == 0 ? delegate->heightForRowAtIndexPath(owner_, IndexPath::forRow(p.row, p.section))
                             : delegate->heightForSubRowAtIndexPath(owner_, p);
    }

    void didSelectRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        const SubRowPath p = owner_.pathForTableRow(ip);
        if (p.subRow == 0) {
            owner_.selectRow(IndexPath::forRow(p.row, p.section));
        } else {
            // Done before the delegate hears of the tap, as it may reload and leave ip naming
            // another row.
            table.deselectRowAtIndexPath(ip, false);
            owner_.selectSubRow(p);
        }
    }

private:
    ExpandableTableView& owner_;
};

ExpandableTableView::ExpandableTableView(const Rect& frame, TableViewStyle style)
    : View(frame),
      table_(std::make_shared<TableView>(Rect(0, 0, frame.width(), frame.height()), style)),
      adapter_(std::make_shared<Adapter>(*this))
{
    table_->setDataSource(adapter_);
    table_->setDelegate(adapter_);
    addSubview(table_);
}

ExpandableTableView::~ExpandableTableView() = default;

TableViewCell::Ptr ExpandableTableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    return table_->dequeueReusableCellWithIdentifier(identifier);
}

// With rows 0 to 2 and row 1 open with two sub-rows, a section lists (0,0), (1,0), (1,1), (1,2),
// (2,0), so table row 3 is sub-row 2 of row 1. Open rows the data source no longer has leave
// expanded_; without a data source all of them do.
void ExpandableTableView::rebuild(bool dropEmpty)
{
    rows_.clear();
    auto source = dataSource_.lock();
    const int sections = source ? source->numberOfSections(*this) : 0;
    std::set<IndexPath> stillOpen;
    for (int s = 0; s < sections; ++s) {
        rows_.emplace_back();
        const int rows = source->numberOfRowsInSection(*this, s);
        for (int r = 0; r < rows; ++r) {
            rows_.back().push_back({s, r, 0});
            const IndexPath ip = IndexPath::forRow(r, s);
            if (!expanded_.count(ip))
                continue;
            const int subRows = source->numberOfSubRowsAtIndexPath(*this, ip);
            // Only reloadData drops an open row without sub-rows; after a tap it stays open, so
            // the next tap closes it.
            if (dropEmpty && subRows <= 0)
                continue;
            stillOpen.insert(ip);
            for (int sub = 1; sub <= subRows; ++sub)
                rows_.back().push_back({s, r, sub});
        }
    }
    expanded_ = std::move(stillOpen);
    // Comes last, because the Adapter answers the table from rows_ and expanded_.
    table_->reloadData();
}

// Open rows are remembered by position: after an insertion at the top, an open row 2 is still row
// 2, now another item.
void ExpandableTableView::reloadData()
{
    rebuild(true);
}

void ExpandableTableView::expandRow(const IndexPath& row)
{
    expanded_.insert(row);
    rebuild();
}

void ExpandableTableView::collapseRow(const IndexPath& row)
{
    expanded_.erase(row);
    rebuild();
}

void ExpandableTableView::collapseAll()
{
    expanded_.clear();
    rebuild();
}

SubRowPath ExpandableTableView::pathForTableRow(const IndexPath& tableRow) const
{
    // Row -1 matches no entry of rows_, so selectRow ignores a tap that resolves to it.
    if (tableRow.section < 0 || tableRow.section >= static_cast<int>(rows_.size()) || tableRow.row < 0
        || tableRow.row >= static_cast<int>(rows_[tableRow.section].size()))
        return {tableRow.section, -1, 0};
    return rows_[tableRow.section][tableRow.row];
}

// A sub-row of a closed row is not in rows_, so it gives nullopt.
std::optional<IndexPath> ExpandableTableView::tableRowForPath(const SubRowPath& path) const
{
    if (path.section < 0 || path.section >= static_cast<int>(rows_.size()))
        return std::nullopt;
    const auto& rows = rows_[path.section];
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == path)
            return IndexPath::forRow(static_cast<int>(i), path.section);
    return std::nullopt;
}

void ExpandableTableView::selectRow(const IndexPath& row)
{
    // Holds the view while the data source and delegate run, since they may let go of it.
    auto keep = sharedView();
    auto tableRow = tableRowForPath({row.section, row.row, 0});
    if (!tableRow)
        return;
    auto cell = table_->cellForRowAtIndexPath(*tableRow);
    auto* expandable = dynamic_cast<ExpandableTableViewCell*>(cell.get());
    if (expandable && expandable->isExpandable()) {
        if (isExpanded(row))
            collapseRow(row);
        else
            expandRow(row);
    }
    // Told after the toggle, so isExpanded already gives the new state; rows that do not open are
    // reported too.
    if (auto delegate = delegate_.lock())
        delegate->didSelectRowAtIndexPath(*this, row);
}

void ExpandableTableView::selectSubRow(const SubRowPath& path)
{
    // Sub-row 0 is the row itself, which tableRowForPath would find.
    if (!tableRowForPath(path) || path.subRow == 0)
        return;
    if (auto delegate = delegate_.lock())
        delegate->didSelectSubRowAtIndexPath(*this, path);
}

void ExpandableTableView::layoutSubviews()
{
    table_->setFrame(Rect(0, 0, bounds().width(), bounds().height()));
}

} // namespace platform
