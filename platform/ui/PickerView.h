#pragma once
// Spinning wheels of rows in one or more components. The data source gives the
// counts, the delegate the titles (or views) and hears of the user's choices.
// Selecting in code tells nobody; userSelectRow() is the finger's choice (the
// driver's way) and tells the delegate. The view shows, per component, labels
// for the selected row and the two rows on each side.
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView&) = 0;
    virtual int numberOfRowsInComponent(PickerView&, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView&, int /*row*/, int /*component*/) { return {}; }
    // A view in place of the title, or nullptr.
    virtual View::Ptr viewForRow(PickerView&, int /*row*/, int /*component*/) { return nullptr; }
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) { }
    virtual double widthForComponent(PickerView&, int /*component*/) { return -1; }
    virtual double rowHeightForComponent(PickerView&, int /*component*/) { return -1; }
};

class PickerView : public View {
public:
    static constexpr double kDefaultRowHeight = 44;

    PickerView();
    explicit PickerView(const Rect& frame);

    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);
    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }

    int numberOfComponents();
    int numberOfRowsInComponent(int component);
    void reloadAllComponents();
    void reloadComponent(int component);
    // -1 when the component has no rows.
    int selectedRowInComponent(int component);
    void selectRow(int row, int component, bool animated = false);
    // The finger spins the component to the row: selects it and tells the delegate.
    bool userSelectRow(int row, int component);
    // The title the delegate gives (for tests and drawing).
    std::string titleForRow(int row, int component);
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool on) { showsSelectionIndicator_ = on; }

    void layoutSubviews() override;
    std::string describeProperties() const override;

private:
    void load();
    void clampSelections();

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    bool loaded_ = false;
    std::vector<int> rows_;
    // Holds the row views, so that rebuilding them marks only this holder for
    // layout (its own layout does nothing) and a layout pass in a window ends.
    View::Ptr rowsView_;
    std::vector<int> selected_;
    bool showsSelectionIndicator_ = false;
};

} // namespace platform
