/*
 * Builds a button bar over a picker and runs the showing and hiding of the sheets derived from it.
 * A derived sheet calls beginConfiguration to learn whether its content has to be set up;
 * showInView then slides the sheet in and hide slides it out. The flag isCurrentShow_ and the
 * recorded show id link these steps: hide clears both, so the same id configures the sheet afresh
 * next time.
 */
#include "widgets/PickerSheet.h"

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

PickerSheet::PickerSheet()
{
    setFrame(Rect(0, 0, 320, kSheetHeight));
    setBackgroundColor(Color::white());
    auto bar = std::make_shared<View>(Rect(0, 0, 320, 44));
    bar->setBackgroundColor(Color::rgb255(240, 242, 245));
    bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    addSubview(bar);

    titleLabel_ = std::make_shared<Label>(Rect(70, 0, 180, 44));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setFont(Font::boldSystemFont(16));
    titleLabel_->setBackgroundColor(Color::clear());
    bar->addSubview(titleLabel_);

    auto makeButton = [](const std::string& title, const Rect& frame) {
        auto button = std::make_shared<Button>(frame, ButtonType::Custom);
        button->setTitle(title);
        button->setTitleColor(Color::rgb255(0, 122, 255));
        button->titleLabel()->setFont(Font::systemFont(16));
        return button;
    };
    cancelButton_ = makeButton("取消", Rect(5, 7, 60, 30));
    locateButton_ = makeButton("确定", Rect(255, 7, 60, 30));
    // A flexible left margin keeps the button at the right edge when the bar grows wider than 320.
    locateButton_->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    bar->addSubview(cancelButton_);
    bar->addSubview(locateButton_);
    // Both targets are pure virtual members, so a tap dispatches to the derived sheet's override.
    cancelButton_->addTarget(this, &PickerSheet::cancel, ControlEvent::TouchUpInside);
    locateButton_->addTarget(this, &PickerSheet::locate, ControlEvent::TouchUpInside);

    locatePicker_ = std::make_shared<PickerView>(Rect(0, 44, 320, 216));
    locatePicker_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    locatePicker_->setShowsSelectionIndicator(true);
    addSubview(locatePicker_);
}

PickerSheet::~PickerSheet() = default;

bool PickerSheet::beginConfiguration(
    const std::string& title, std::weak_ptr<void> delegate, const std::string& showId)
{
    if (showId == showIdForSelf_)
        return false;
    showIdForSelf_ = showId;
    delegate_ = std::move(delegate);
    titleLabel_->setText(title);
    // The aliasing shared_ptr points at this sheet but shares the count of pickerAnchor_, so it
    // never deletes the sheet, and weak copies expire with the anchor.
    locatePicker_->setDataSource(std::shared_ptr<PickerViewDataSource>(pickerAnchor_, this));
    locatePicker_->setDelegate(std::shared_ptr<PickerViewDelegate>(pickerAnchor_, this));
    return true;
}

void PickerSheet::showInView(View& view, int contentOffset)
{
    // The flag alone is not enough: a sheet that has lost its superview has to be added again.
    if (isCurrentShow_ && superview()) {
        locatePicker_->reloadAllComponents();
        return;
    }
    // hide leaves the alpha at 0, so a sheet shown again must be made opaque first.
    setAlpha(1);
    // In a view 480 high with offset 0, top is 480 - 260 = 220; the slide starts at 220 - 260 =
    // -40 and ends at 220.
    const double top = contentOffset + view.bounds().height() - frame().height();
    const Rect shown(0, top, frame().width(), kSheetHeight);
    // Pushed in from the top: it comes down its own height into place.
    setFrame(shown.offsetBy(0, -kSheetHeight));
    view.addSubview(sharedView());
    isCurrentShow_ = true;
    View::animate(kTransitionDuration, [this, shown] { setFrame(shown); });
}

void PickerSheet::hide()
{
    // Cleared before the animation starts, so that a true flag in the completion can only mean
    // showInView ran meanwhile, and the sheet then stays.
    isCurrentShow_ = false;
    showIdForSelf_.clear();
    std::weak_ptr<View> weak = sharedView();
    // Pushed out towards the bottom, fading as it goes.
    const Rect gone = frame().offsetBy(0, frame().height());
    View::animate(
        kTransitionDuration,
        [this, gone] {
            setAlpha(0);
            setFrame(gone);
        },
        [weak](bool) {
            auto sheet = std::static_pointer_cast<PickerSheet>(weak.lock());
            if (sheet && !sheet->isCurrentShow_)
                sheet->removeFromSuperview();
        });
}

void PickerSheet::hidden()
{
    cancel();
}

std::string PickerSheet::withoutLastCharacter(const std::string& text)
{
    if (text.empty())
        return text;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte. For "3年", 4 bytes, end
    // goes 3, 2, 1 and the result is "3".
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace hs
