#pragma once
// The older shell's bottom bar: five fixed-image buttons (two or three on an
// arc), an arrow that travels to the chosen button and two unread badges over
// the first two buttons. It reports taps to its delegate, the swipe tab
// controller, and reads the unread counts on "REFRESH_UNREAD_NUM".
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/Color.h"
#include "platform/ui/KeyframeAnimation.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class Control;
class ImageView;
class Label;
struct Notification;
} // namespace platform

namespace hs {

class SwipeTabDelegate {
public:
    virtual ~SwipeTabDelegate() = default;
    virtual void touchDownAtItemAtIndex(int index, int previousIndex) = 0;
};

class SwipeTab : public platform::View, public platform::AnimationDelegate {
public:
    static constexpr int kSelectedTag = 1022;
    static constexpr const char* kArrowAnimationKey = "arrowMovement";
    static constexpr const char* kRefreshUnreadNum = "REFRESH_UNREAD_NUM";
    static constexpr const char* kHideNotific = "HideNotific";

    SwipeTab(const platform::Rect& frame, platform::Size tabBarSize, std::optional<platform::Color> backgroundColor,
        platform::Size itemSize, int itemCount, const std::string& arrowImage, int tag,
        std::weak_ptr<SwipeTabDelegate> delegate);
    ~SwipeTab() override;

    // The normal and selected image of button `index` for the stored user type.
    static std::pair<std::string, std::string> buttonImages(int index);

    // The action of every button: select, move the arrow, tell the delegate.
    void touchDownAction(platform::Control& button);
    // Marks the button selected without moving the arrow or telling anyone.
    void selectItemAtIndex(int index);

    const std::vector<std::shared_ptr<platform::Button>>& buttons() const { return buttons_; }
    int previousItemIndex() const { return previousItemIndex_; }
    platform::Point newPositionForArrow() const { return newPositionForArrow_; }
    double currArcForArrow() const { return currArcForArrow_; }
    const std::shared_ptr<platform::ImageView>& arrow() const { return arrow_; }
    const std::shared_ptr<platform::ImageView>& badgeImage(int which) const { return which == 1 ? image1_ : image2_; }
    const std::shared_ptr<platform::Label>& badgeLabel(int which) const { return which == 1 ? label1_ : label2_; }

    void animationDidStop(platform::KeyframeAnimation&, bool finished) override;

private:
    void layoutButtons(int count);
    void select(int index);
    void moveArrow();
    void addBadge(int which);
    void notificationTitle();
    void notificationTitledetel(const platform::Notification& note);

    platform::Size barSize_;
    platform::Size itemSize_;
    double triangleHypotenuse_ = 0;
    std::weak_ptr<SwipeTabDelegate> delegate_;
    std::vector<std::shared_ptr<platform::Button>> buttons_;
    int previousItemIndex_ = 0;
    std::shared_ptr<platform::View> menuArea_;
    std::shared_ptr<platform::ImageView> arrow_;
    platform::Point newPositionForArrow_;
    double currArcForArrow_ = 0;
    std::shared_ptr<platform::ImageView> image1_, image2_;
    std::shared_ptr<platform::Label> label1_, label2_;
    platform::ObserverToken refreshToken_;
    platform::ObserverToken hideToken_;
    platform::SelfDelegate self_;
};

} // namespace hs
