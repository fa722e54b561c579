#pragma once
// A table whose rows may open to show sub-rows beneath them. Sub-rows of a
// row are numbered from 1 (0 stands for the row itself). A row opens and
// closes when tapped if its cell is an expandable cell marked expandable; the
// delegate then hears of the selection. Counts are read at each reload and
// when a row opens.
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

#include <compare>
#include <memory>
#include <set>
#include <vector>

namespace platform {

class ExpandableTableView;

struct SubRowPath {
    int section = 0;
    int row = 0;
    int subRow = 0; // from 1
    auto operator<=>(const SubRowPath&) const = default;
};

// A row cell that may open; it shows an arrow that turns while open.
class ExpandableTableViewCell : public TableViewCell {
public:
    explicit ExpandableTableViewCell(
        TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
    bool isExpandable() const { return expandable_; }
    void setExpandable(bool on);
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool on);

private:
    void updateIndicator();
    bool expandable_ = false;
    bool expanded_ = false;
};

class ExpandableTableDataSource {
public:
    virtual ~ExpandableTableDataSource() = default;
    virtual int numberOfSections(ExpandableTableView&) { return 1; }
    virtual int numberOfRowsInSection(ExpandableTableView&, int section) = 0;
    virtual int numberOfSubRowsAtIndexPath(ExpandableTableView&, const IndexPath&) = 0;
    virtual TableViewCell::Ptr cellForRowAtIndexPath(ExpandableTableView&, const IndexPath&) = 0;
    virtual TableViewCell::Ptr cellForSubRowAtIndexPath(ExpandableTableView&, const SubRowPath&) = 0;
};

class ExpandableTableDelegate {
public:
    virtual ~ExpandableTableDelegate() = default;
    virtual double heightForRowAtIndexPath(ExpandableTableView&, const IndexPath&) { return -1; }
    virtual double heightForSubRowAtIndexPath(ExpandableTableView&, const SubRowPath&) { return -1; }
    virtual void didSelectRowAtIndexPath(ExpandableTableView&, const IndexPath&) { }
    virtual void didSelectSubRowAtIndexPath(ExpandableTableView&, const SubRowPath&) { }
};

class ExpandableTableView : public View {
public:
    explicit ExpandableTableView(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::Plain);
    ~ExpandableTableView() override;

    void setDataSource(std::weak_ptr<ExpandableTableDataSource> dataSource)
    {
        dataSource_ = std::move(dataSource);
    }
    void setDelegate(std::weak_ptr<ExpandableTableDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<TableView>& tableView() const { return table_; }
    TableViewCell::Ptr dequeueReusableCellWithIdentifier(const std::string& identifier);

    // Reads everything again; open rows that still have sub-rows stay open.
    void reloadData();
    bool isExpanded(const IndexPath& row) const { return expanded_.count(row) > 0; }
    void expandRow(const IndexPath& row);
    void collapseRow(const IndexPath& row);
    void collapseAll();

    // What the inner table shows at a row of a section (a sub-row number of 0
    // is the row itself), and back.
    SubRowPath pathForTableRow(const IndexPath& tableRow) const;
    std::optional<IndexPath> tableRowForPath(const SubRowPath& path) const;
    // A tap as a person makes it on a row or a sub-row.
    void selectRow(const IndexPath& row);
    void selectSubRow(const SubRowPath& path);

    void layoutSubviews() override;

private:
    class Adapter;
    void rebuild(bool dropEmpty = false);

    std::weak_ptr<ExpandableTableDataSource> dataSource_;
    std::weak_ptr<ExpandableTableDelegate> delegate_;
    std::shared_ptr<TableView> table_;
    std::shared_ptr<Adapter> adapter_;
    std::set<IndexPath> expanded_;
    std::vector<std::vector<SubRowPath>> rows_; // per section, as the table shows them
};

} // namespace platform
