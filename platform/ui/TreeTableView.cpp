/*
 * Shows a tree of items in a flat table. A node tree holds what the data source gave, and rows_
 * lists its visible nodes in display order; the adapter answers the inner table from rows_. A
 * change first alters the nodes, then calls flatten, which rebuilds rows_ and reloads the table.
 * rows_ holds plain pointers to nodes the tree owns, so after children are dropped it must be
 * rebuilt before it is read. Items are found by pointer identity, and only among visible rows.
 */
#include "platform/ui/TreeTableView.h"

namespace platform {

// A node owns its children and points back to its parent without owning it. Children are loaded
// only for expanded nodes and dropped on collapse, so a collapsed node has none.
struct TreeTableView::Node {
    TreeItem item;
    Node* parent = nullptr;
    int depth = -1; // the hidden root is -1
    int position = 0;
    bool expanded = false;
    std::vector<std::unique_ptr<Node>> children;
};

// Serves the inner table from the flattened rows.
class TreeTableView::Adapter : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Adapter(TreeTableView& tree) : tree_(tree) { }

    int numberOfRowsInSection(TableView&, int) override { return tree_.numberOfRows(); }

    TableViewCell::Ptr cellForRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        auto source = tree_.dataSource_.lock();
        // A blank cell stands in when the data source is gone or the row is past the end of rows_,
        // because the table is handed a cell in every case.
        if (!source || ip.row >= tree_.numberOfRows())
            return std::make_shared<TableViewCell>();
        const Node& node = *tree_.rows_[ip.row];
        const TreeNodeInfo info = tree_.infoOf(node);
        auto cell = source->cellForItem(tree_, node.item, info);
        if (!cell)
            cell = std::make_shared<TableViewCell>();
        auto delegate = tree_.delegate_.lock();
        // Without a delegate the indentation is the node's depth, which is 0 for top-level rows.
        cell->setIndentationLevel(
            delegate ? delegate->indentationLevelForRowForItem(tree_, node.item, info) : info.depth);
        return cell;
    }

    double heightForRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        auto delegate = tree_.delegate_.lock();
        if (!delegate || ip.row >= tree_.numberOfRows())
            return -1;
        const Node& node = *tree_.rows_[ip.row];
        return delegate->heightForRowForItem(tree_, node.item, tree_.infoOf(node));
    }

    void willDisplayCell(TableView&, TableViewCell& cell, const IndexPath& ip) override
    {
        auto delegate = tree_.delegate_.lock();
        if (delegate && ip.row < tree_.numberOfRows()) {
            const Node& node = *tree_.rows_[ip.row];
            delegate->willDisplayCell(tree_, cell, node.item, tree_.infoOf(node));
        }
    }

    void didSelectRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        // Deselected before the tree acts, because selectRow may change the rows, and this index
        // path could then name another item.
        table.deselectRowAtIndexPath(ip, false);
        tree_.selectRow(ip.row);
    }

private:
    TreeTableView& tree_;
};

TreeTableView::TreeTableView(const Rect& frame, TableViewStyle style)
    : View(frame),
      table_(std::make_shared<TableView>(Rect(0, 0, frame.width(), frame.height()), style)),
      adapter_(std::make_shared<Adapter>(*this)),
      root_(std::make_unique<Node>())
{
    table_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    table_->setDataSource(adapter_);
    table_->setDelegate(adapter_);
    addSubview(table_);
}

// Defaulted here because Node is a complete type at this point, which deleting the owned nodes
// requires.
TreeTableView::~TreeTableView() = default;

void TreeTableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    table_->setSeparatorStyle(style);
}

void TreeTableView::setRowHeight(double height)
{
    table_->setRowHeight(height);
}

TableViewCell::Ptr TreeTableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    return table_->dequeueReusableCellWithIdentifier(identifier);
}

// Replaces a node's children with what the data source gives now; without a source the node ends
// up with none. With onReload set, the delegate decides which children start expanded, and those
// are loaded in turn, as deep as it says yes. Otherwise the new children start collapsed.
void TreeTableView::loadChildren(Node& node, bool onReload)
{
    node.children.clear();
    auto source = dataSource_.lock();
    if (!source)
        return;
    auto delegate = delegate_.lock();
    const int count = source->numberOfChildrenOfItem(*this, node.item);
    for (int i = 0; i < count; ++i) {
        auto child = std::make_unique<Node>();
        child->item = source->childOfItem(*this, i, node.item);
        child->parent = &node;
        child->depth = node.depth + 1;
        child->position = i;
        if (onReload && delegate
            && delegate->shouldItemBeExpandedAfterDataReload(*this, child->item, child->depth)) {
            child->expanded = true;
            // The child's depth must be set before this call, since its own children take theirs
            // from it. Their parent pointers stay good when the child is moved into the list,
            // because only the owning pointer moves, not the node.
            loadChildren(*child, true);
        }
        node.children.push_back(std::move(child));
    }
}

// Walks the tree depth first with a stack, pushing siblings in reverse so that the first is popped
// first. With A expanded over A1 and A2, followed by B, the stack starts as B, A; popping A pushes
// A2 and A1, and the rows come out as A, A1, A2, B.
void TreeTableView::flatten()
{
    rows_.clear();
    std::vector<Node*> stack;
    for (auto it = root_->children.rbegin(); it != root_->children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        rows_.push_back(node);
        if (node->expanded)
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
                stack.push_back(it->get());
    }
    // Reloaded only once rows_ is complete, since the adapter answers the table from it.
    table_->reloadData();
}

void TreeTableView::reloadData()
{
    root_->expanded = true;
    loadChildren(*root_, true);
    flatten();
}

TreeNodeInfo TreeTableView::infoOf(const Node& node) const
{
    TreeNodeInfo info;
    info.item = node.item;
    // A top-level node's parent is the hidden root, whose item is never set, so info.parent is
    // null there.
    info.parent = node.parent ? node.parent->item : nullptr;
    info.depth = node.depth;
    info.positionInSiblings = node.position;
    info.siblingsNumber = node.parent ? static_cast<int>(node.parent->children.size()) : 1;
    info.expanded = node.expanded;
    return info;
}

TreeTableView::Node* TreeTableView::nodeFor(const TreeItem& item) const
{
    // An item inside a collapsed branch is not found, so it can't be expanded or collapsed until
    // its parent is open. If an item appears twice, the first visible row wins.
    for (Node* node : rows_)
        if (node->item.get() == item.get())
            return node;
    return nullptr;
}

bool TreeTableView::expandRowForItem(const TreeItem& item, TableViewRowAnimation)
{
    Node* node = nodeFor(item);
    if (!node || node->expanded)
        return false;
    // Set before flatten, which goes down only into expanded nodes. The delegate is told after the
    // rows are rebuilt, so it sees the new state.
    node->expanded = true;
    loadChildren(*node, false);
    flatten();
    if (auto delegate = delegate_.lock())
        delegate->didExpandRowForItem(*this, node->item, infoOf(*node));
    return true;
}

bool TreeTableView::collapseRowForItem(const TreeItem& item, TableViewRowAnimation)
{
    Node* node = nodeFor(item);
    if (!node || !node->expanded)
        return false;
    node->expanded = false;
    // This frees the whole branch, including which nodes below were expanded: opening it again
    // loads its children anew and collapsed. rows_ still points at the freed nodes until flatten
    // runs.
    node->children.clear();
    flatten();
    if (auto delegate = delegate_.lock())
        delegate->didCollapseRowForItem(*this, node->item, infoOf(*node));
    return true;
}

bool TreeTableView::isExpanded(const TreeItem& item) const
{
    Node* node = nodeFor(item);
    return node && node->expanded;
}

TreeItem TreeTableView::itemForRow(int row) const
{
    return row >= 0 && row < numberOfRows() ? rows_[row]->item : nullptr;
}

std::optional<int> TreeTableView::rowForItem(const TreeItem& item) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->item.get() == item.get())
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<TreeNodeInfo> TreeTableView::treeNodeInfoForItem(const TreeItem& item) const
{
    if (Node* node = nodeFor(item))
        return infoOf(*node);
    return std::nullopt;
}

TableViewCell::Ptr TreeTableView::cellForItem(const TreeItem& item)
{
    auto row = rowForItem(item);
    return row ? table_->cellForRowAtIndexPath(IndexPath::forRow(*row, 0)) : nullptr;
}

void TreeTableView::selectRow(int row)
{
    if (row < 0 || row >= numberOfRows())
        return;
    // Holds the view until the method returns, as the delegate calls below may drop the last other
    // reference to it.
    auto keep = sharedView();
    Node* node = rows_[row];
    // The item is copied because the calls below may rebuild the nodes; after them the code goes
    // by the item and not by the node pointer.
    const TreeItem item = node->item;
    auto delegate = delegate_.lock();
    const TreeNodeInfo info = infoOf(*node);
    if (node->expanded) {
        // Without a delegate a tap always toggles the row. A refusal leaves the row as it is, but
        // the delegate is still told of the selection.
        if (!delegate || delegate->shouldCollapseItem(*this, item, info))
            collapseRowForItem(item);
    } else if (!delegate || delegate->shouldExpandItem(*this, item, info)) {
        expandRowForItem(item);
    }
    if (delegate) {
        // Looked up again so that the delegate gets the state after the toggle; if the item is no
        // longer in a visible row, it gets the info taken before.
        auto now = treeNodeInfoForItem(item);
        delegate->didSelectRowForItem(*this, item, now.value_or(info));
    }
}

void TreeTableView::layoutSubviews()
{
    table_->setFrame(Rect(0, 0, bounds().width(), bounds().height()));
}

} // namespace platform
