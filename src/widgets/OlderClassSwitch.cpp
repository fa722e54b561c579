/*
 * Joins a class list popup to an arrow that turns with it. A tap turns the arrow and opens the
 * list; the popup's handlers turn it again and, after a choice, call the owner. Objects come from
 * create, because the handlers need a weak pointer to the finished object.
 */
#include "widgets/OlderClassSwitch.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListPopup.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <cmath>

namespace hs {

using namespace platform;

std::shared_ptr<OlderClassSwitch> OlderClassSwitch::create(
    const std::shared_ptr<View>& host, std::function<void()> chosen)
{
    std::shared_ptr<OlderClassSwitch> made(new OlderClassSwitch(host, std::move(chosen)));
    // The object owns the list and the list owns these handlers, so a shared pointer captured here
    // would keep both alive forever.
    std::weak_ptr<OlderClassSwitch> weak = made;
    made->list_->setChosenHandler([weak] {
        if (auto self = weak.lock()) {
            self->showIndicatorInChangeClass();
            if (self->chosen_)
                self->chosen_();
        }
    });
    made->list_->setClosedHandler([weak] {
        if (auto self = weak.lock())
            self->showIndicatorInChangeClass();
    });
    return made;
}

OlderClassSwitch::OlderClassSwitch(const std::shared_ptr<View>& host, std::function<void()> chosen)
    : host_(host), chosen_(std::move(chosen)), list_(std::make_shared<ClassSwitchPopup>())
{
    arrow_ = std::make_shared<ImageView>(Image::named("changeClassIndicator_down"));
    arrow_->setBackgroundColor(Color::clear());
}

OlderClassSwitch::~OlderClassSwitch()
{
    // Takes down a popup still on screen, which would otherwise outlast its switch.
    if (const auto& shown = list_->popup(); shown && shown->isShown())
        shown->dismiss();
}

void OlderClassSwitch::showIndicatorInChangeClass()
{
    // The angle is absolute and the count only grows: 1 gives a half turn, 2 a full turn, which
    // looks upright again.
    ++rotationCount_;
    const double angle = rotationCount_ * M_PI;
    auto arrow = arrow_;
    View::animate(kArrowDuration, [arrow, angle] { arrow->setTransform(AffineTransform::rotation(angle)); });
}

void OlderClassSwitch::placeArrow(const Label& className)
{
    const double width = Screen::mainScreen().bounds().width();
    // Follows the text, not the label's width: a label at x 10 with text 50 wide puts the arrow at
    // 64.
    const auto text = TextMeasure::measure(className.text(), className.font(), width);
    const Rect label = className.frame();
    arrow_->setFrame(Rect(label.origin.x + text.width + 4, label.origin.y + 7, 7, 6));
}

void OlderClassSwitch::changeclass()
{
    showIndicatorInChangeClass();
    open();
}

void OlderClassSwitch::open()
{
    // Read afresh on each opening, even if the host is gone and no list opens.
    type_ = UserDefaults::standard().stringForKey("type");
    if (auto host = host_.lock())
        list_->open(*host);
}

} // namespace hs
