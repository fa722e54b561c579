#pragma once
// A scrolling list of sections of rows, asked of its data source and delegate
// as the platform's table asks them: the counts and heights of everything at
// each reload, and cells only for the rows that are on screen. With an
// estimated row height, a row's height is asked only when the row first comes
// on screen (or is scrolled to): the rest stand at their estimates, so a list
// whose rows are measured by laying their texts out costs the rows shown. Cells scrolled
// off go to a reuse queue by identifier and come back from
// dequeueReusableCell(). Taps select rows; editing mode and a swipe to the left
// offer deletion, which the data source commits. Row animations are not drawn:
// changes show at once.
#include "platform/ui/CellReuseQueue.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/VisibleCells.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

class Label;
class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    virtual TableViewCell::Ptr cellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
    virtual std::string titleForHeaderInSection(TableView&, int) { return {}; }
    virtual std::string titleForFooterInSection(TableView&, int) { return {}; }
    virtual bool canEditRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    // Return true when commitEditingStyle() is implemented: as on the platform,
    // rows offer swipe-to-delete only then.
    virtual bool commitsEditing(TableView&) { return false; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) { }
    virtual bool canMoveRowAtIndexPath(TableView&, const IndexPath&) { return false; }
    virtual void moveRowAtIndexPath(TableView&, const IndexPath& /*from*/, const IndexPath& /*to*/) { }
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView&) { return {}; }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Heights: a negative answer means "the table's own" (rowHeight, or the
    // section heights: used when there is a title or view, else none in plain
    // tables and 10 points in grouped ones).
    virtual double heightForRowAtIndexPath(TableView&, const IndexPath&) { return -1; }
    // With estimates on: what a row not yet measured stands for (negative: the
    // table's estimatedRowHeight). Asked at each reload, so it should cost little.
    virtual double estimatedHeightForRowAtIndexPath(TableView&, const IndexPath&) { return -1; }
    virtual double heightForHeaderInSection(TableView&, int) { return -1; }
    virtual double heightForFooterInSection(TableView&, int) { return -1; }
    virtual View::Ptr viewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual View::Ptr viewForFooterInSection(TableView&, int) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) { }
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath&) { }
    // Nothing: the row is not selected.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& ip) { return ip; }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) { }
    virtual std::optional<IndexPath> willDeselectRowAtIndexPath(TableView&, const IndexPath& ip)
    {
        return ip;
    }
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) { }
    virtual bool shouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) { }
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&)
    {
        return "删除";
    }
    virtual void willBeginEditingRowAtIndexPath(TableView&, const IndexPath&) { }
    virtual void didEndEditingRowAtIndexPath(TableView&, const IndexPath&) { }
};

class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kDefaultSectionHeaderHeight = 22;
    static constexpr double kDefaultSectionFooterHeight = 22;
    static constexpr double kGroupedSectionGap = 10;
    // A leftward swipe of this length over a row offers its deletion.
    static constexpr double kSwipeDistance = 30;

    explicit TableView(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    // Neither is owned; setting the delegate also sets the scroll delegate.
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; }
    // More than 0: rows are measured as they come on screen, the others stand
    // at this estimate; a row that is measured keeps its height through row
    // inserts and deletes, and through a reload as its estimate until it is
    // measured again in view (so rows read keep their place when a page is
    // added); the content above the rows in view keeps them
    // where they are on screen when rows above them are measured.
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
    // The rows whose heights stand as the delegate gave them (every row without
    // estimates): what the list has measured so far.
    std::size_t measuredRowCount() const;
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; }
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s) { separatorStyle_ = s; }
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& c) { separatorColor_ = c; }
    const View::Ptr& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(View::Ptr view);
    const View::Ptr& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(View::Ptr view);
    const View::Ptr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(View::Ptr view);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }

    // --- data
    void reloadData();
    int numberOfSections();
    int numberOfRowsInSection(int section);
    void beginUpdates() { }
    void endUpdates() { }
    // The data source has changed already; the table reads it again, keeps the
    // rows it still shows and moves selections along.
    void insertRowsAtIndexPaths(
        const std::vector<IndexPath>& paths, TableViewRowAnimation = TableViewRowAnimation::Automatic);
    void deleteRowsAtIndexPaths(
        const std::vector<IndexPath>& paths, TableViewRowAnimation = TableViewRowAnimation::Automatic);
    void reloadRowsAtIndexPaths(
        const std::vector<IndexPath>& paths, TableViewRowAnimation = TableViewRowAnimation::Automatic);
    void insertSections(
        const std::set<int>& sections, TableViewRowAnimation = TableViewRowAnimation::Automatic);
    void deleteSections(
        const std::set<int>& sections, TableViewRowAnimation = TableViewRowAnimation::Automatic);
    void reloadSections(
        const std::set<int>& sections, TableViewRowAnimation = TableViewRowAnimation::Automatic);

    // --- cells
    // A cell that scrolled off (prepared for reuse), or nullptr.
    TableViewCell::Ptr dequeueReusableCellWithIdentifier(const std::string& identifier);
    // As above, making a cell with the registered factory when the queue is empty.
    TableViewCell::Ptr dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
    void registerCell(const std::string& identifier, std::function<TableViewCell::Ptr()> factory);
    // The cell shown for the row, or nullptr when the row is not on screen.
    TableViewCell::Ptr cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<TableViewCell::Ptr> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point); // content coordinates
    View::Ptr headerViewForSection(int section);
    View::Ptr footerViewForSection(int section);

    // --- geometry (content coordinates)
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForSection(int section);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // --- selection (in code: the delegate is not told)
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // --- editing
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);
    // The row showing its delete button after a swipe (or a tap on its control).
    std::optional<IndexPath> rowShowingDeleteConfirmation() const { return swipedRow_; }
    // A swipe to the left over a row: the driver's and the touch handling's way in.
    bool swipeToDelete(const IndexPath& indexPath);

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    std::string describeProperties() const override;

protected:
    void contentOffsetDidChange() override;
    std::shared_ptr<ScrollViewDelegate> scrollDelegate() const override { return delegate_.lock(); }

private:
    class SwipeTracker;
    struct SectionInfo {
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowHeights;
        std::vector<char> measured; // with estimates: kEstimated, kMeasured or kLastMeasured
        double top = 0; // of the header
        std::string headerTitle;
        std::string footerTitle;
        View::Ptr headerView;
        View::Ptr footerView;
        double rowsTop() const { return top + headerHeight; }
        double height() const;
    };
    bool estimates() const { return estimatedRowHeight_ > 0; }
    // The heights asked so far, by row: what rebuild() keeps (moved along by shiftSelection).
    void keepMeasured();
    void rebuild();
    void placeSections();
    bool measureRow(const IndexPath& ip);
    void measureShownRows();
    // Each row in view from the top, with whether its height was asked.
    void forEachRowInView(const std::function<void(const IndexPath&, bool measured)>& visit) const;
    std::optional<IndexPath> firstRowInView() const;
    // The row kept in place on screen while rows in view are measured.
    std::optional<IndexPath> anchorRowInView() const;
    void measureAround(const IndexPath& ip, TableViewScrollPosition position);
    void layoutStatics();
    void tile();
    void recycle(const IndexPath& indexPath);
    void recycleAll();
    bool validPath(const IndexPath& ip) const;
    void tapRow(const IndexPath& ip);
    void commitDelete(const IndexPath& ip);
    void clearSwipe();
    bool canSwipeDelete(const IndexPath& ip);
    void configureEditing(TableViewCell& cell, const IndexPath& ip);
    View::Ptr makeHeaderFooter(const std::string& title, bool header);
    void shiftSelection(const std::function<std::optional<IndexPath>(const IndexPath&)>& map);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = kDefaultRowHeight;
    double estimatedRowHeight_ = 0;
    // What a row's height stands for: an estimate, the delegate's answer, or a
    // row's last answer standing in until it is asked again in view (after a
    // reload of the row or of the table), which later reloads keep as well.
    static constexpr char kEstimated = 0, kMeasured = 1, kLastMeasured = 2;
    // Heights kept through a rebuild, with what each stands for.
    std::map<IndexPath, std::pair<double, char>> kept_;
    double sectionHeaderHeight_ = kDefaultSectionHeaderHeight;
    double sectionFooterHeight_ = kDefaultSectionFooterHeight;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color(0.88, 0.88, 0.88);
    View::Ptr tableHeaderView_;
    View::Ptr tableFooterView_;
    View::Ptr backgroundView_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;

    bool loaded_ = false;
    std::vector<SectionInfo> sections_;
    VisibleCells<TableViewCell> visible_;
    CellReuseQueue reusable_;
    std::map<std::string, std::function<TableViewCell::Ptr()>> factories_;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> swipedRow_;
    std::optional<IndexPath> touchedRow_;
    bool tiling_ = false;
    std::shared_ptr<SwipeTracker> swipeTracker_;
};

} // namespace platform
