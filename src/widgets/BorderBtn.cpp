/*
 * Frames a button with a thin grey border and shows its title in a label of its own, made by
 * awakeFromNib() from the title's text and font at that moment.
 */
#include "widgets/BorderBtn.h"

#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

BorderBtn::BorderBtn(const Rect& frame) : Button(frame, ButtonType::Custom) { }

BorderBtn::~BorderBtn() = default;

void BorderBtn::awakeFromNib()
{
    layer().borderWidth = 0.5;
    layer().borderColor = Color::lightGray();
    layer().cornerRadius = 3;
    textLabel_ = std::make_shared<Label>(Rect(10, 0, bounds().width() - 30, bounds().height()));
    textLabel_->setText(titleLabel()->text());
    textLabel_->setFont(titleLabel()->font());
    textLabel_->setBackgroundColor(Color::clear());
    addSubview(textLabel_);
}

void BorderBtn::setTitleText(const std::string& text)
{
    // With no label yet, the text is dropped, not kept.
    if (textLabel_)
        textLabel_->setText(text);
}

} // namespace hs
