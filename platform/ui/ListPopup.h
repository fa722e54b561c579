#pragma once
// A popup list of rows under a title with a cancel button: choosing a row or
// cancelling closes it and calls back (choice with the row's index). Rows are
// texts, or cells the caller makes (ListPopupDataSource): the popup asks for
// the count and each row's cell, and a row is as high as the caller says or,
// by default, as the frame the caller gave its cell.
#include "platform/ui/TableView.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Button;
class Label;
class PopupPresenter;

class ListPopup;

class ListPopupDataSource {
public:
    virtual ~ListPopupDataSource() = default;
    virtual int numberOfRowsInListPopup(ListPopup&) = 0;
    // Dequeue from `table` with your own identifiers, or make a new cell.
    virtual TableViewCell::Ptr listPopupCellForRow(ListPopup&, TableView& table, int row) = 0;
    // Negative: the height of the cell's frame (the row's cell is made to learn it).
    virtual double listPopupHeightForRow(ListPopup&, int) { return -1; }
};

class ListPopup : public TableViewDataSource,
                  public TableViewDelegate,
                  public std::enable_shared_from_this<ListPopup> {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kWidth = 280;

    static std::shared_ptr<ListPopup> make(
        std::string title, std::vector<std::string> rows, std::string cancelTitle = "取消");
    // Rows made by the data source (held weakly, like a table's).
    static std::shared_ptr<ListPopup> make(
        std::string title, std::weak_ptr<ListPopupDataSource> dataSource, std::string cancelTitle = "取消");
    ~ListPopup() override;

    void setSelectionHandler(std::function<void(int index)> handler) { onSelect_ = std::move(handler); }
    void setCancelHandler(std::function<void()> handler) { onCancel_ = std::move(handler); }
    // A row drawn with a check mark.
    void setCheckedRow(int row) { checked_ = row; }

    // Asks the rows again (a data source's rows after their data changed).
    void reloadData();

    void show(View* host = nullptr);
    void dismiss();
    bool isShown() const;
    const std::vector<std::string>& rows() const { return rows_; }
    const std::shared_ptr<TableView>& tableView() const { return table_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancel_; }
    const std::shared_ptr<PopupPresenter>& presenter() const { return presenter_; }

    int numberOfRowsInSection(TableView&, int) override { return rowCount(); }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView&, const IndexPath&) override;
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override;
    void didSelectRowAtIndexPath(TableView&, const IndexPath&) override;

private:
    ListPopup(std::string title, std::vector<std::string> rows, std::string cancelTitle);
    void build();
    void layoutPanel();
    int rowCount() const;
    double rowHeight(int row);

    std::string title_;
    std::vector<std::string> rows_;
    std::string cancelTitle_;
    int checked_ = -1;
    bool custom_ = false;
    std::weak_ptr<ListPopupDataSource> dataSource_;
    // Cells made to learn a row's height, handed out when the table asks for the row.
    std::map<int, TableViewCell::Ptr> measured_;
    std::function<void(int)> onSelect_;
    std::function<void()> onCancel_;
    std::shared_ptr<View> panel_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<TableView> table_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<PopupPresenter> presenter_;
};

} // namespace platform
