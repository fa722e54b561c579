#include "shell/SwipeTab.h"

#include "core/LoginerUtil.h"
#include "settings/InfoSetViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WeakBind.h"

#include <cmath>
#include <numbers>

namespace hs {

using namespace platform;

namespace {

constexpr int kSwipeTabImageSets = 5;

bool swipeTabUserIsTeacher()
{
    return UserDefaults::standard().stringForKey("type") == "1";
}

} // namespace

std::pair<std::string, std::string> SwipeTab::buttonImages(int index)
{
    const bool teacher = swipeTabUserIsTeacher();
    switch (index) {
    case 0: return {"bottom_jxhd.png", "bottom_jxhd-1.png"};
    case 1: return teacher ? std::pair<std::string, std::string>{"bottom_bjdx-1.png", "bottom_bjdx.png"}
                           : std::pair<std::string, std::string>{"bottom_bjkj-1.png", "bottom_bjkj.png"};
    case 2: return teacher ? std::pair<std::string, std::string>{"bottom_bjkj-1.png", "bottom_bjkj.png"}
                           : std::pair<std::string, std::string>{"bottom_txl-1.png", "bottom_txl.png"};
    case 3: return {"bottom_xxyd-1.png", "bottom_xxyd.png"};
    case 4: return {"bottom_grsz.png", "bottom_grsz-1.png"};
    default: return {};
    }
}

SwipeTab::SwipeTab(const Rect& frame, Size tabBarSize, std::optional<Color> backgroundColor, Size itemSize,
    int itemCount, const std::string& arrowImage, int tag, std::weak_ptr<SwipeTabDelegate> delegate)
    : View(frame), barSize_(tabBarSize), itemSize_(itemSize), delegate_(std::move(delegate))
{
    // The arc of the two- and three-item layouts: half the bar's width, so the
    // outer items stay on the bar.
    triangleHypotenuse_ = tabBarSize.width / 2;
    setTag(tag);
    setOpaque(false);
    menuArea_ = std::make_shared<View>(Rect(0, 0, tabBarSize.width, tabBarSize.height));
    if (backgroundColor)
        menuArea_->setBackgroundColor(*backgroundColor);
    addSubview(menuArea_);

    // More items than image sets cannot be drawn.
    const int count = std::min(itemCount, kSwipeTabImageSets);
    for (int i = 0; i < count; ++i) {
        auto button = std::make_shared<Button>(ButtonType::Custom);
        const auto [normal, selected] = buttonImages(i);
        button->setImage(Image::named(normal), ControlState::Normal);
        button->setImage(Image::named(selected), ControlState::Selected);
        button->addTarget(this, &SwipeTab::touchDownAction, ControlEvent::TouchUpInside);
        buttons_.push_back(button);
        menuArea_->addSubview(button);
    }
    auto& center = NotificationCenter::defaultCenter();
    refreshToken_ = center.addObserver(kRefreshUnreadNum, bindWeak(this, &SwipeTab::notificationTitle));
    hideToken_ = center.addObserver(kHideNotific, bindWeak(this, &SwipeTab::notificationTitledetel));
    layoutButtons(count);

    arrow_ = std::make_shared<ImageView>(Image::named(arrowImage));
    if (!buttons_.empty()) {
        const Rect first = buttons_.front()->frame();
        arrow_->setFrame(first);
        newPositionForArrow_ = Point(first.origin.x + itemSize_.width / 2, first.origin.y + itemSize_.height / 2);
    }
    menuArea_->addSubview(arrow_);
    const double r = triangleHypotenuse_;
    currArcForArrow_ = std::asin(std::clamp((r - newPositionForArrow_.y) / r, -1.0, 1.0)) + std::numbers::pi;
    previousItemIndex_ = 0;
    addBadge(1);
    addBadge(2);
}

SwipeTab::~SwipeTab() = default;

void SwipeTab::layoutButtons(int count)
{
    const double W = barSize_.width, H = barSize_.height, w = itemSize_.width, h = itemSize_.height;
    const double R = triangleHypotenuse_, d = R - H / 2;
    std::vector<Point> origins;
    if (count == 3) {
        const double outerY = H / 2 - (R * 0.9510565 - d) - w / 2;
        origins = {Point(W / 2 - R * 0.309017 - w / 2, outerY), Point(W / 2 - w / 2, -w / 2),
            Point(W / 2 + R * 0.309017 - w / 2, outerY)};
    } else if (count == 2) {
        const double y = H / 2 - (R * 0.9781476 - d) - w / 2;
        origins = {Point(W / 2 - R * 0.2079117 - w / 2, y), Point(W / 2 + R * 0.2079117 - w / 2, y)};
    } else {
        for (int i = 0; i < count; ++i)
            origins.push_back(Point(64.0 * i, 1));
        // The row starts a point down, so buttons as tall as the bar end that
        // point below its foot, at the window's edge: laid out so on purpose.
        menuArea_->setPastWindowAllowance(EdgeInsets{0, 0, std::max(0.0, 1 + h - H), 0});
    }
    for (size_t i = 0; i < buttons_.size() && i < origins.size(); ++i)
        buttons_[i]->setFrame(Rect(origins[i].x, origins[i].y, w, h));
}

void SwipeTab::addBadge(int which)
{
    if (buttons_.size() < static_cast<size_t>(which))
        return;
    const Rect button = buttons_[static_cast<size_t>(which - 1)]->frame();
    auto image = std::make_shared<ImageView>(Image::named("unread_bg.png"));
    image->setFrame(Rect(button.origin.x + button.size.width / 2.6 + 12, -1, button.size.width / 2.6,
        button.size.height / 2));
    auto label = std::make_shared<Label>(Rect(button.origin.x + button.size.width / 2 + 1.5, button.origin.y - 2,
        button.size.width / 2, button.size.height / 2 - 1));
    label->setFont(Font::boldSystemFont(11));
    label->setTextColor(Color::white());
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(TextAlignment::Center);
    image->setHidden(true);
    label->setHidden(true);
    menuArea_->addSubview(image);
    menuArea_->addSubview(label);
    (which == 1 ? image1_ : image2_) = image;
    (which == 1 ? label1_ : label2_) = label;
}

void SwipeTab::touchDownAction(Control& button)
{
    int index = -1;
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].get() == &button)
            index = static_cast<int>(i);
    if (index < 0)
        return;
    select(index);
    moveArrow();
    if (auto delegate = delegate_.lock())
        delegate->touchDownAtItemAtIndex(index, previousItemIndex_);
    previousItemIndex_ = index;
}

void SwipeTab::selectItemAtIndex(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= buttons_.size())
        return;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setSelected(static_cast<int>(i) == index);
        buttons_[i]->setTag(static_cast<int>(i) == index ? kSelectedTag : 0);
    }
}

void SwipeTab::select(int index)
{
    selectItemAtIndex(index);
    const Rect frame = buttons_[static_cast<size_t>(index)]->frame();
    newPositionForArrow_ = Point(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
}

void SwipeTab::moveArrow()
{
    // The arrow runs on a circle through the bar's corners, centred above its middle.
    const double W = barSize_.width, H = barSize_.height;
    const double r = ((H / 2) * (H / 2) + (W / 2) * (W / 2)) / H;
    const Point target = newPositionForArrow_;
    const float a = std::asin(std::clamp(static_cast<float>((r - target.y) / r), -1.0f, 1.0f));
    const double endAngle = target.x < W / 2 ? a + std::numbers::pi : 2 * std::numbers::pi - a;
    const bool clockwise = target.x < arrow_->frame().origin.x;
    auto animation = std::make_shared<KeyframeAnimation>();
    animation->path.addArc(Point(W / 2, r), r, currArcForArrow_, endAngle, clockwise);
    animation->duration = 0;
    animation->repeatCount = 1;
    animation->calculationMode = AnimationCalculationMode::Paced;
    animation->fillMode = AnimationFillMode::Forwards;
    animation->removedOnCompletion = false;
    animation->timing = AnimationTiming::EaseInEaseOut;
    animation->delegate = self_.as<AnimationDelegate>(this);
    KeyframeAnimation::add(*arrow_, animation, kArrowAnimationKey);
    currArcForArrow_ = endAngle;
}

void SwipeTab::animationDidStop(KeyframeAnimation&, bool)
{
    // The arc ends at the target's height near the bar's end: the arrow then
    // settles on the button itself.
    KeyframeAnimation::remove(*arrow_, kArrowAnimationKey);
    arrow_->setCenter(newPositionForArrow_);
}

void SwipeTab::notificationTitle()
{
    if (!image1_ || !image2_)
        return;
    if (!InfoSetViewController::showInfoNum()) {
        for (const auto& view : {image1_, image2_})
            view->setHidden(true);
        label1_->setHidden(true);
        label2_->setHidden(true);
        return;
    }
    const long long first = LoginerUtil::numOfUnreadWithType(LoginerUtil::currentUserType() == "1" ? 7 : 0);
    const long long second = LoginerUtil::numOfUnreadWithType(1);
    const auto show = [](ImageView& image, Label& label, long long count) {
        image.setHidden(count < 1);
        label.setHidden(count < 1);
        if (count >= 1)
            label.setText(std::to_string(count));
    };
    show(*image1_, *label1_, first);
    show(*image2_, *label2_, second);
}

void SwipeTab::notificationTitledetel(const Notification& note)
{
    if (!image1_ || !image2_)
        return;
    const bool first = note.objectText() == "1";
    (first ? image1_ : image2_)->setHidden(true);
    (first ? label1_ : label2_)->setHidden(true);
}

} // namespace hs
