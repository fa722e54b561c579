#pragma once
// A popup list of rows under a title with a cancel button: choosing a row or
// cancelling closes it and calls back (choice with the row's index).
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Button;
class Label;
class PopupPresenter;

class ListPopup : public TableViewDataSource,
                  public TableViewDelegate,
                  public std::enable_shared_from_this<ListPopup> {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kWidth = 280;

    static std::shared_ptr<ListPopup> make(
        std::string title, std::vector<std::string> rows, std::string cancelTitle = "取消");
    ~ListPopup() override;

    void setSelectionHandler(std::function<void(int index)> handler) { onSelect_ = std::move(handler); }
    void setCancelHandler(std::function<void()> handler) { onCancel_ = std::move(handler); }
    // A row drawn with a check mark.
    void setCheckedRow(int row) { checked_ = row; }

    void show(View* host = nullptr);
    void dismiss();
    bool isShown() const;
    const std::vector<std::string>& rows() const { return rows_; }
    const std::shared_ptr<TableView>& tableView() const { return table_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancel_; }
    const std::shared_ptr<PopupPresenter>& presenter() const { return presenter_; }

    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows_.size()); }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView&, const IndexPath&) override;
    void didSelectRowAtIndexPath(TableView&, const IndexPath&) override;

private:
    ListPopup(std::string title, std::vector<std::string> rows, std::string cancelTitle);
    void build();

    std::string title_;
    std::vector<std::string> rows_;
    std::string cancelTitle_;
    int checked_ = -1;
    std::function<void(int)> onSelect_;
    std::function<void()> onCancel_;
    std::shared_ptr<View> panel_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<TableView> table_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<PopupPresenter> presenter_;
};

} // namespace platform
