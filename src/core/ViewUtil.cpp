/*
 * Builds navigation bar buttons and holds the system version text that decides their layout. The
 * two right-hand builders share titledButton for the look and itemFor for the placing; the back
 * builders hand over a bare button. Right-hand items read the version text each time, while
 * backPageItem uses SystemMajorVersion, which keeps its first answer. A version set after that
 * first call therefore changes the former and not the latter.
 */
#include "core/ViewUtil.h"

#include "core/NavButtonContainer.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <mutex>

namespace hs {

using namespace platform;

namespace {

std::mutex versionMutex;
std::string currentVersion = "7.1";

std::shared_ptr<Button> titledButton(const std::string& title, ViewUtil::Action action, const Rect& frame)
{
    auto button = std::make_shared<Button>(ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundImage(Image::named("top_button_right_selector"));
    button->setTitle(title);
    button->setTitleColor(Color::rgb255(0xFF, 0xFF, 0xFF));
    button->titleLabel()->setFont(Font::boldSystemFont(16));
    if (action)
        button->addAction(ControlEvent::TouchUpInside, std::move(action));
    return button;
}

// From version 7 on the button sits in a container whose bounds are shifted so
// that it shows nearer the screen edge; the container's touch area follows it.
std::shared_ptr<BarButtonItem> itemFor(const std::shared_ptr<Button>& button)
{
    // "6.1" stays below 7 and the button goes in bare; "7.1" is wrapped.
    if (textDoubleValue(ViewUtil::systemVersion()) < 7)
        return BarButtonItem::withCustomView(button);
    auto container = std::make_shared<NavButtonContainer>(button->frame());
    container->rightMargin = ViewUtil::kEdgeShift;
    // The container already shows nearer the edge: a button placed further right
    // inside it would run past the right edge of a 320-point screen.
    const Rect placed = button->frame();
    // The container was built from the original frame and keeps its position. With a frame of (10,
    // 0, 52, 30) the container stays at x 10 and the button moves to x 0 inside it.
    if (placed.x() > 0)
        button->setFrame(Rect(0, placed.y(), placed.width(), placed.height()));
    Rect b = container->bounds();
    // Moving the bounds origin to -15 draws the content 15 points further right: a button at x 0
    // shows at x 15 of the container.
    container->setBounds(b.offsetBy(-ViewUtil::kEdgeShift, 0));
    container->addSubview(button);
    return BarButtonItem::withCustomView(container);
}

} // namespace

std::shared_ptr<BarButtonItem> ViewUtil::rightBarButtonItemWithTitle(
    const std::string& title, Action action, const Rect& frame)
{
    return itemFor(titledButton(title, std::move(action), frame));
}

std::shared_ptr<BarButtonItem> ViewUtil::rightBarButtonItemWithTitle2(
    const std::string& title, Action action, const Rect& frame, int titleType)
{
    auto button = titledButton(title, std::move(action), frame);
    button->setTag(kTitle2Tag);
    switch (titleType) {
    case 2:
        button->setImage(Image::named("newsms_more"));
        break;
    case 1:
        button->setImage(Image::named("newsms_writemessage"));
        break;
    case 0:
        // Takes the place of the background set by titledButton; the other two types keep that
        // background and add an image.
        button->setBackgroundImage(Image::named("newsms_send"));
        break;
    default:
        break;
    }
    return itemFor(button);
}

std::shared_ptr<BarButtonItem> ViewUtil::backButtonItemWithTarget(Action action)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    button->setImage(Image::named("title_btn_back"));
    if (action)
        button->addAction(ControlEvent::TouchUpInside, std::move(action));
    return BarButtonItem::withCustomView(button);
}

std::shared_ptr<BarButtonItem> ViewUtil::backPageItem(Action action, const std::string& identifier)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 52, 30), ButtonType::Custom);
    button->setImage(Image::named(kBackPageImage));
    if (SystemMajorVersion() >= 7)
        button->setContentEdgeInsets(EdgeInsets{0, -13, 0, 0});
    button->setAccessibilityIdentifier(identifier);
    if (action)
        button->addAction(ControlEvent::TouchUpInside, std::move(action));
    return BarButtonItem::withCustomView(button);
}

std::string ViewUtil::systemVersion()
{
    // The copy is made under the lock, so no caller holds a reference to text that
    // setSystemVersion is replacing.
    std::lock_guard lock(versionMutex);
    return currentVersion;
}

void ViewUtil::setSystemVersion(const std::string& version)
{
    std::lock_guard lock(versionMutex);
    currentVersion = version;
}

int SystemMajorVersion()
{
    static const int major = [] {
        std::string version = ViewUtil::systemVersion();
        // "10.3" is cut to "10". Without a dot, find gives npos and substr takes the whole text.
        return static_cast<int>(textIntValue(version.substr(0, version.find('.'))));
    }();
    return major;
}

} // namespace hs
