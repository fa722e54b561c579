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
    auto popup = std::shared_ptr<ListPopup>(
        new ListPopup(std::move(title), std::move(rows), std::move(cancelTitle)));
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
    double titleHeight = title_.empty() ? 0 : 44;
    double maxList = Screen::mainScreen().height() - 200;
    double listHeight = std::min(maxList, kRowHeight * static_cast<double>(rows_.size()));
    double height = titleHeight + listHeight + 50;
    panel_ = std::make_shared<View>(Rect(0, 0, kWidth, height));
    panel_->setBackgroundColor(Color::white());
    panel_->layer().cornerRadius = 6;
    panel_->setClipsToBounds(true);
    if (!title_.empty()) {
        titleLabel_ = std::make_shared<Label>(Rect(0, 0, kWidth, titleHeight));
        titleLabel_->setText(title_);
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleLabel_->setFont(Font::boldSystemFont(17));
        panel_->addSubview(titleLabel_);
    }
    table_ = std::make_shared<TableView>(Rect(0, titleHeight, kWidth, listHeight));
    table_->setRowHeight(kRowHeight);
    panel_->addSubview(table_);
    cancel_ = std::make_shared<Button>(
        Rect(10, titleHeight + listHeight + 6, kWidth - 20, 38), ButtonType::Custom);
    cancel_->setTitle(cancelTitle_);
    cancel_->setTitleColor(Color::darkGray());
    cancel_->setBackgroundColor(Color(0.93, 0.93, 0.93));
    std::weak_ptr<ListPopup> weak = weak_from_this();
    cancel_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        auto self = weak.lock();
        if (!self)
            return;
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
}

TableViewCell::Ptr ListPopup::cellForRowAtIndexPath(TableView& t, const IndexPath& ip)
{
    auto cell = t.dequeueReusableCellWithIdentifier("row");
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
    cell->textLabel().setText(rows_[static_cast<size_t>(ip.row)]);
    cell->textLabel().setFont(Font::systemFont(16));
    cell->setAccessoryType(
        ip.row == checked_ ? TableViewCellAccessoryType::Checkmark : TableViewCellAccessoryType::None);
    return cell;
}

void ListPopup::didSelectRowAtIndexPath(TableView&, const IndexPath& ip)
{
    auto keep = shared_from_this();
    auto handler = onSelect_;
    dismiss();
    if (handler && ip.row >= 0 && ip.row < static_cast<int>(rows_.size()))
        handler(ip.row);
}

void ListPopup::show(View* host)
{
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
