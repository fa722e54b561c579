/*
 * Builds a panel of optional title, table and cancel button, and acts as the table's data source
 * and delegate. Heights are worked out first in layoutPanel(), which may already make custom
 * cells; these wait in measured_ until the table asks for them. Once shown, the popup is held by
 * its presenter's dismissal handler, so code that dismisses must hold its own reference if it goes
 * on using the object.
 */
#include "platform/ui/ListPopup.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {

std::shared_ptr<ListPopup> ListPopup::make(
    std::string title, std::vector<std::string> rows, std::string cancelTitle)
{
    // Construction takes two steps because build() needs weak_from_this(), which is empty until a
    // shared_ptr owns the popup.
    auto popup = std::shared_ptr<ListPopup>(
        new ListPopup(std::move(title), std::move(rows), std::move(cancelTitle)));
    popup->build();
    return popup;
}

std::shared_ptr<ListPopup> ListPopup::make(
    std::string title, std::weak_ptr<ListPopupDataSource> dataSource, std::string cancelTitle)
{
    auto popup = std::shared_ptr<ListPopup>(new ListPopup(std::move(title), {}, std::move(cancelTitle)));
    // Set before build(), whose layout already asks for the rows. The data source is therefore
    // called before make() returns, with a popup the caller doesn't hold yet.
    popup->custom_ = true;
    popup->dataSource_ = std::move(dataSource);
    popup->build();
    return popup;
}

ListPopup::ListPopup(std::string title, std::vector<std::string> rows, std::string cancelTitle)
    : title_(std::move(title)), rows_(std::move(rows)), cancelTitle_(std::move(cancelTitle))
{
}

ListPopup::~ListPopup() = default;

void ListPopup::build()
{
    // The heights here are placeholders; layoutPanel() sets the real ones at the end of build().
    panel_ = std::make_shared<View>(Rect(0, 0, kWidth, 100));
    panel_->setBackgroundColor(Color::white());
    panel_->layer().cornerRadius = 6;
    panel_->setClipsToBounds(true);
    if (!title_.empty()) {
        titleLabel_ = std::make_shared<Label>(Rect(0, 0, kWidth, 44));
        titleLabel_->setText(title_);
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleLabel_->setFont(Font::boldSystemFont(17));
        panel_->addSubview(titleLabel_);
    }
    table_ = std::make_shared<TableView>(Rect(0, 0, kWidth, 0));
    table_->setRowHeight(kRowHeight);
    panel_->addSubview(table_);
    cancel_ = std::make_shared<Button>(Rect(10, 0, kWidth - 20, 38), ButtonType::Custom);
    cancel_->setTitle(cancelTitle_);
    cancel_->setTitleColor(Color::darkGray());
    cancel_->setBackgroundColor(Color(0.93, 0.93, 0.93));
    // A strong capture would form a cycle: popup, cancel button, action, popup.
    std::weak_ptr<ListPopup> weak = weak_from_this();
    cancel_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        auto self = weak.lock();
        if (!self)
            return;
        // Copied before dismissing, so the callback runs with the popup already closed, and a
        // handler replaced in the meantime doesn't affect this tap.
        auto handler = self->onCancel_;
        self->dismiss();
        if (handler)
            handler();
    });
    panel_->addSubview(cancel_);
    table_->setDataSource(weak_from_this());
    table_->setDelegate(weak_from_this());
    presenter_ = std::make_shared<PopupPresenter>(panel_);
    // The popup lives while it is shown: the presenter's dismissal releases it.
    presenter_->setDismissesOnTapOutside(false);
    layoutPanel();
}

// The panel is as tall as its rows (up to the screen less a margin), then the cancel button.
void ListPopup::layoutPanel()
{
    // Cells measured for the earlier rows may no longer match the data, so heights are learnt
    // afresh.
    measured_.clear();
    double titleHeight = title_.empty() ? 0 : 44;
    double rows = 0;
    for (int i = 0, n = rowCount(); i < n; ++i)
        rows += rowHeight(i);
    // Rows beyond this limit are reached by scrolling. With a title and three 44-point rows the
    // list is 132 high, the panel 44 + 132 + 50 = 226, and the cancel button runs from 182 to 220,
    // leaving 6 points above and below it.
    double listHeight = std::min(Screen::mainScreen().height() - 200, rows);
    panel_->setBounds(Rect(0, 0, kWidth, titleHeight + listHeight + 50));
    table_->setFrame(Rect(0, titleHeight, kWidth, listHeight));
    cancel_->setFrame(Rect(10, titleHeight + listHeight + 6, kWidth - 20, 38));
    table_->reloadData();
}

void ListPopup::reloadData()
{
    layoutPanel();
}

int ListPopup::rowCount() const
{
    if (!custom_)
        return static_cast<int>(rows_.size());
    auto source = dataSource_.lock();
    // A data source that has gone away counts as no rows, and a negative count is taken as 0. The
    // cast is needed because the interface takes a non-const popup.
    return source ? std::max(0, source->numberOfRowsInListPopup(const_cast<ListPopup&>(*this))) : 0;
}

// Text rows, and rows whose data source is gone, get kRowHeight. Otherwise the source's answer
// counts if it is 0 or more; a negative one means the row's cell is made, kept in measured_ and
// its frame height used, or kRowHeight if there is no cell or no height.
double ListPopup::rowHeight(int row)
{
    auto source = custom_ ? dataSource_.lock() : nullptr;
    if (!source)
        return kRowHeight;
    double h = source->listPopupHeightForRow(*this, row);
    if (h >= 0)
        return h;
    auto it = measured_.find(row);
    if (it == measured_.end()) {
        auto cell = source->listPopupCellForRow(*this, *table_, row);
        it = measured_.emplace(row, cell).first;
    }
    return it->second && it->second->frame().height() > 0 ? it->second->frame().height() : kRowHeight;
}

double ListPopup::heightForRowAtIndexPath(TableView&, const IndexPath& ip)
{
    return rowHeight(ip.row);
}

TableViewCell::Ptr ListPopup::cellForRowAtIndexPath(TableView& t, const IndexPath& ip)
{
    if (custom_) {
        // A measured cell is handed out once and then forgotten, so the table is not given the
        // same view again from here. A null one falls through and the source is asked again.
        if (auto it = measured_.find(ip.row); it != measured_.end()) {
            auto cell = it->second;
            measured_.erase(it);
            if (cell)
                return cell;
        }
        auto source = dataSource_.lock();
        auto cell = source ? source->listPopupCellForRow(*this, t, ip.row) : nullptr;
        // An empty cell stands in when the source is gone or returns null, so the table gets a
        // cell in any case.
        return cell ? cell : std::make_shared<TableViewCell>();
    }
    auto cell = t.dequeueReusableCellWithIdentifier("row");
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
    // A dequeued cell still carries its former row's look, so text, font and accessory are all set
    // again, including None to clear an old check mark. The row must be within rows_, as
    // rowCount() reports it.
    cell->textLabel().setText(rows_[static_cast<size_t>(ip.row)]);
    cell->textLabel().setFont(Font::systemFont(16));
    cell->setAccessoryType(
        ip.row == checked_ ? TableViewCellAccessoryType::Checkmark : TableViewCellAccessoryType::None);
    return cell;
}

void ListPopup::didSelectRowAtIndexPath(TableView&, const IndexPath& ip)
{
    // Dismissing drops the presenter's hold on the popup, which may be the last one, and
    // rowCount() is still needed afterwards.
    auto keep = shared_from_this();
    auto handler = onSelect_;
    dismiss();
    // The count is asked again after closing: if a custom source has shrunk or gone, the choice is
    // dropped rather than reported with a stale index.
    if (handler && ip.row >= 0 && ip.row < rowCount())
        handler(ip.row);
}

void ListPopup::show(View* host)
{
    // A data source's rows may have changed since the last layout; text rows are fixed at
    // construction.
    if (custom_)
        layoutPanel();
    // Kept alive by the dismissal handler until the popup closes.
    auto self = shared_from_this();
    presenter_->setDismissHandler([self] {});
    presenter_->showIn(host);
}

void ListPopup::dismiss()
{
    presenter_->dismiss(false);
}

bool ListPopup::isShown() const
{
    return presenter_->isShown();
}

} // namespace platform
