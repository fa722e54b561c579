#include "widgets/TSPickerView.h"

#include "widgets/PickerSheetLayout.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace hs {

using namespace platform;

const std::shared_ptr<TSPickerView>& TSPickerView::getInstance()
{
    // Never destroyed: screens keep using it until the process ends.
    static const auto* shared = new std::shared_ptr<TSPickerView>(std::make_shared<TSPickerView>());
    return *shared;
}

TSPickerView::TSPickerView()
{
    auto parts = PickerSheetLayout::build(*this);
    titleLabel_ = parts.title;
    locatePicker_ = parts.picker;
    cancelButton_ = parts.cancel;
    locateButton_ = parts.confirm;
    cancelButton_->addTarget(this, &TSPickerView::cancel, ControlEvent::TouchUpInside);
    locateButton_->addTarget(this, &TSPickerView::locate, ControlEvent::TouchUpInside);
}

TSPickerView::TSPickerView(const std::string& title, const std::vector<std::string>& cities,
    const std::string& currentPlace, std::weak_ptr<void> delegate)
    : TSPickerView()
{
    configDataWithTitle(title, cities, currentPlace, std::move(delegate), "00");
}

TSPickerView::~TSPickerView() = default;

void TSPickerView::configDataWithTitle(const std::string& title, const std::vector<std::string>& cities,
    const std::string& currentPlace, std::weak_ptr<void> delegate, const std::string& showId)
{
    if (showId == showIdForSelf_)
        return;
    showIdForSelf_ = showId;
    delegate_ = std::move(delegate);
    titleLabel_->setText(title);
    locatePicker_->setDataSource(std::shared_ptr<PickerViewDataSource>(pickerAnchor_, this));
    locatePicker_->setDelegate(std::shared_ptr<PickerViewDelegate>(pickerAnchor_, this));
    cities_ = cities;
    auto it = std::find(cities_.begin(), cities_.end(), currentPlace);
    selectIndex_ = it == cities_.end() ? -1 : static_cast<int>(it - cities_.begin());
    notificationName_ = kPlaceChangedNotification;
    locatePicker_->reloadAllComponents();
    // A current text that is not listed preselects nothing: the first row shows.
    locatePicker_->selectRow(std::max(selectIndex_, 0), 0, false);
}

int TSPickerView::numberOfRowsInComponent(PickerView&, int)
{
    return static_cast<int>(cities_.size());
}

std::string TSPickerView::titleForRow(PickerView&, int row, int)
{
    return row >= 0 && row < static_cast<int>(cities_.size()) ? cities_[row] : std::string();
}

void TSPickerView::showInView(View& view, int contentOffset)
{
    if (isCurrentShow_ && superview()) {
        locatePicker_->reloadAllComponents();
        return;
    }
    setAlpha(1);
    const double top = contentOffset + view.bounds().height() - frame().height();
    setFrame(Rect(0, top, frame().width(), kSheetHeight));
    view.addSubview(sharedView());
    isCurrentShow_ = true;
}

void TSPickerView::hide()
{
    isCurrentShow_ = false;
    showIdForSelf_.clear();
    std::weak_ptr<View> weak = sharedView();
    View::animate(
        kTransitionDuration, [this] { setAlpha(0); },
        [weak](bool) {
            auto sheet = std::static_pointer_cast<TSPickerView>(weak.lock());
            if (sheet && !sheet->isCurrentShow_)
                sheet->removeFromSuperview();
        });
}

void TSPickerView::hidden()
{
    cancel();
}

void TSPickerView::cancel()
{
    hide();
}

void TSPickerView::locate()
{
    hide();
    selectIndex_ = locatePicker_->selectedRowInComponent(0);
    NotificationCenter::defaultCenter().post(notificationName_, std::to_string(selectIndex_));
}

} // namespace hs
