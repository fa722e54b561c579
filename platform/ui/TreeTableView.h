#pragma once
// A table of a tree: top-level items are rows; an expanded item shows its
// children as rows below it, indented by depth. The data source names the
// children of an item (nullptr: the top level) when the tree is reloaded or an
// item expands; items are the caller's objects, told apart by address. A tap
// on a row expands or collapses it (when the delegate allows it), then tells
// the delegate of the selection.
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class TreeTableView;

using TreeItem = std::shared_ptr<void>;

struct TreeNodeInfo {
    TreeItem item;
    TreeItem parent; // nullptr at the top level
    int depth = 0;
    int positionInSiblings = 0;
    int siblingsNumber = 0;
    bool expanded = false;
};

class TreeTableDataSource {
public:
    virtual ~TreeTableDataSource() = default;
    virtual int numberOfChildrenOfItem(TreeTableView&, const TreeItem& item) = 0;
    virtual TreeItem childOfItem(TreeTableView&, int index, const TreeItem& item) = 0;
    virtual TableViewCell::Ptr cellForItem(TreeTableView&, const TreeItem& item, const TreeNodeInfo& info)
        = 0;
};

class TreeTableDelegate {
public:
    virtual ~TreeTableDelegate() = default;
    // Negative: the table's row height.
    virtual double heightForRowForItem(TreeTableView&, const TreeItem&, const TreeNodeInfo&) { return -1; }
    virtual int indentationLevelForRowForItem(TreeTableView&, const TreeItem&, const TreeNodeInfo& info)
    {
        return info.depth;
    }
    virtual bool shouldExpandItem(TreeTableView&, const TreeItem&, const TreeNodeInfo&) { return true; }
    virtual bool shouldCollapseItem(TreeTableView&, const TreeItem&, const TreeNodeInfo&) { return true; }
    // Asked for every item reached while reloading.
    virtual bool shouldItemBeExpandedAfterDataReload(TreeTableView&, const TreeItem&, int /*depth*/)
    {
        return false;
    }
    virtual void willDisplayCell(TreeTableView&, TableViewCell&, const TreeItem&, const TreeNodeInfo&) { }
    virtual void didSelectRowForItem(TreeTableView&, const TreeItem&, const TreeNodeInfo&) { }
    virtual void didExpandRowForItem(TreeTableView&, const TreeItem&, const TreeNodeInfo&) { }
    virtual void didCollapseRowForItem(TreeTableView&, const TreeItem&, const TreeNodeInfo&) { }
};

class TreeTableView : public View {
public:
    explicit TreeTableView(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::Plain);
    ~TreeTableView() override;

    void setDataSource(std::weak_ptr<TreeTableDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    void setDelegate(std::weak_ptr<TreeTableDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<TableView>& tableView() const { return table_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    void setRowHeight(double height);
    TableViewCell::Ptr dequeueReusableCellWithIdentifier(const std::string& identifier);

    // Reads the tree again from the top; items stay expanded only where the
    // delegate says so.
    void reloadData();
    // Expanding reads the item's children again. False when the item is not a
    // row now (or is already in that state).
    bool expandRowForItem(
        const TreeItem& item, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    bool collapseRowForItem(
        const TreeItem& item, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    bool isExpanded(const TreeItem& item) const;

    // The rows shown, top to bottom.
    int numberOfRows() const { return static_cast<int>(rows_.size()); }
    TreeItem itemForRow(int row) const;
    std::optional<int> rowForItem(const TreeItem& item) const;
    std::optional<TreeNodeInfo> treeNodeInfoForItem(const TreeItem& item) const;
    TableViewCell::Ptr cellForItem(const TreeItem& item);
    // A tap on the row as a person makes it (expand or collapse, then select).
    void selectRow(int row);

    void layoutSubviews() override;

private:
    struct Node;
    class Adapter;
    void loadChildren(Node& node, bool onReload);
    void flatten();
    TreeNodeInfo infoOf(const Node& node) const;
    Node* nodeFor(const TreeItem& item) const;

    std::weak_ptr<TreeTableDataSource> dataSource_;
    std::weak_ptr<TreeTableDelegate> delegate_;
    std::shared_ptr<TableView> table_;
    std::shared_ptr<Adapter> adapter_;
    std::unique_ptr<Node> root_;
    std::vector<Node*> rows_;
};

} // namespace platform
