/*
 * Keeps a row count and a selected row for each component and draws the rows around each selection
 * as subviews. Counts are fetched late: setDataSource() clears loaded_, and the next query or
 * layout pass runs load(). Selecting or reloading only asks for layout; layoutSubviews() then
 * drops the old row views and builds new ones from the delegate's views or titles. Once loaded,
 * rows_ and selected_ have the same length, and each selection lies within its component's rows,
 * or is 0 when there are none.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/Label.h"

#include <algorithm>

namespace platform {

PickerView::PickerView() : PickerView(Rect(0, 0, 320, 216)) { }

PickerView::PickerView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::white());
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    loaded_ = false;
    setNeedsLayout();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate)
{
    delegate_ = std::move(delegate);
    setNeedsLayout();
}

void PickerView::load()
{
    auto ds = dataSource_.lock();
    int n = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    rows_.assign(static_cast<size_t>(n), 0);
    for (int c = 0; c < n; ++c)
        rows_[static_cast<size_t>(c)] = std::max(0, ds->numberOfRowsInComponent(*this, c));
    // Unlike rows_, which is filled afresh, this keeps the selections of components that remain
    // and starts added ones at row 0.
    selected_.resize(static_cast<size_t>(n), 0);
    loaded_ = true;
    clampSelections();
}

void PickerView::clampSelections()
{
    // A selection past the end falls back to the last row: 7 with 5 rows left becomes 4. An empty
    // component is handled apart, because its upper bound would be -1, which std::clamp does not
    // allow.
    for (size_t c = 0; c < rows_.size(); ++c)
        selected_[c] = rows_[c] == 0 ? 0 : std::clamp(selected_[c], 0, rows_[c] - 1);
}

int PickerView::numberOfComponents()
{
    if (!loaded_)
        load();
    return static_cast<int>(rows_.size());
}

int PickerView::numberOfRowsInComponent(int component)
{
    if (!loaded_)
        load();
    // A component out of range counts as having no rows. The selection methods rely on this: they
    // turn away a count of 0 before they index selected_.
    if (component < 0 || component >= static_cast<int>(rows_.size()))
        return 0;
    return rows_[static_cast<size_t>(component)];
}

void PickerView::reloadAllComponents()
{
    load();
    setNeedsLayout();
}

void PickerView::reloadComponent(int component)
{
    if (!loaded_) {
        load();
    } else if (component >= 0 && component < static_cast<int>(rows_.size())) {
        auto ds = dataSource_.lock();
        rows_[static_cast<size_t>(component)]
            = ds ? std::max(0, ds->numberOfRowsInComponent(*this, component)) : 0;
        clampSelections();
    }
    setNeedsLayout();
}

int PickerView::selectedRowInComponent(int component)
{
    if (numberOfRowsInComponent(component) == 0)
        return -1;
    return selected_[static_cast<size_t>(component)];
}

void PickerView::selectRow(int row, int component, bool)
{
    int n = numberOfRowsInComponent(component);
    if (n == 0 || row < 0)
        return;
    // A row past the end selects the last one (9 of 5 rows gives 4), while a negative row was
    // ignored above.
    selected_[static_cast<size_t>(component)] = std::min(row, n - 1);
    setNeedsLayout();
}

bool PickerView::userSelectRow(int row, int component)
{
    int n = numberOfRowsInComponent(component);
    // Refuses a row out of range where selectRow() would clamp it; with no rows, every row fails
    // here.
    if (row < 0 || row >= n)
        return false;
    selected_[static_cast<size_t>(component)] = row;
    setNeedsLayout();
    // The delegate may let go of the last outside reference to this view during the call, so one
    // is held until the method returns. For a view no shared_ptr owns, this is simply null.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock())
        d->didSelectRow(*this, row, component);
    return true;
}

std::string PickerView::titleForRow(int row, int component)
{
    auto d = delegate_.lock();
    return d ? d->titleForRow(*this, row, component) : std::string();
}

void PickerView::layoutSubviews()
{
    if (!loaded_)
        load();
    if (!rowsView_) {
        rowsView_ = std::make_shared<View>(bounds());
        rowsView_->setUserInteractionEnabled(false);
        // As on the phone, the wheel's outer rows are cut at its edges.
        rowsView_->setClipsToBounds(true);
        addSubview(rowsView_);
    }
    rowsView_->setFrame(bounds());
    rowsView_->removeAllSubviews();
    auto d = delegate_.lock();
    int n = static_cast<int>(rows_.size());
    if (n == 0)
        return;
    double x = 10;
    double total = bounds().width() - 20;
    for (int c = 0; c < n; ++c) {
        double w = d ? d->widthForComponent(*this, c) : -1;
        // A negative width, the delegate's default, means an even share: in a view 320 wide with
        // two components, 300 / 2 = 150 each, starting at x 10 and 160.
        if (w < 0)
            w = total / n;
        double h = d ? d->rowHeightForComponent(*this, c) : -1;
        if (h < 0)
            h = kDefaultRowHeight;
        // The top of the selected row when centred: (216 - 44) / 2 = 86 at the default sizes. The
        // other rows are offset from it by whole row heights, so the row two above starts at -2
        // and is clipped.
        double mid = (bounds().height() - h) / 2;
        int sel = selected_[static_cast<size_t>(c)];
        // Stops at the ends of the component: with 10 rows, selection 5 builds rows 3 to 7 and
        // selection 0 builds only 0 to 2.
        for (int r = std::max(0, sel - 2); r < std::min(rows_[static_cast<size_t>(c)], sel + 3); ++r) {
            Rect f(x, mid + (r - sel) * h, w, h);
            View::Ptr v = d ? d->viewForRow(*this, r, c) : nullptr;
            if (!v) {
                auto label = std::make_shared<Label>();
                label->setText(titleForRow(r, c));
                label->setTextAlignment(TextAlignment::Center);
                label->setFont(Font::boldSystemFont(20));
                label->setTextColor(r == sel ? Color::black() : Color::gray());
                label->setBackgroundColor(Color::clear());
                v = label;
            }
            v->setFrame(f);
            rowsView_->addSubview(v);
        }
        x += w;
    }
}

std::string PickerView::describeProperties() const
{
    std::string out = "selected=";
    for (size_t c = 0; c < selected_.size(); ++c)
        out += (c ? "," : "") + std::to_string(selected_[c]);
    return out;
}

} // namespace platform
