#pragma once
// Builders of the right-hand and back buttons of navigation bars in the
// system's look. On system version 7 and later the right-hand buttons are
// wrapped in a NavButtonContainer that moves them towards the screen edge.
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace hs {

class ViewUtil {
public:
    using Action = platform::Control::Action;

    static constexpr int kTitle2Tag = 10011;
    // How far a wrapped button is moved right, and how far its touch area reaches.
    static constexpr double kEdgeShift = 15;

    static std::shared_ptr<platform::BarButtonItem> rightBarButtonItemWithTitle(
        const std::string& title, Action action, const platform::Rect& frame);
    // titleType 2: image "newsms_more"; 1: image "newsms_writemessage";
    // 0: background image "newsms_send"; others: no image.
    static std::shared_ptr<platform::BarButtonItem> rightBarButtonItemWithTitle2(
        const std::string& title, Action action, const platform::Rect& frame, int titleType);
    // A 25 by 25 button with the image "title_btn_back"; never wrapped.
    static std::shared_ptr<platform::BarButtonItem> backButtonItemWithTarget(Action action);
    // The older pages' own back button: "back.png" in a 52 by 30 button whose
    // content sits 13 points further left (a left content inset of -13) on
    // system 7 and later, identified `identifier` for the UI driver.
    static constexpr const char* kBackPageImage = "back.png";
    static constexpr const char* kBackPageIdentifier = "back-page";
    static std::shared_ptr<platform::BarButtonItem> backPageItem(
        Action action, const std::string& identifier = kBackPageIdentifier);

    // The same with a method of a screen or view as the action (it runs only
    // while the target lives).
    template<class T>
    static std::shared_ptr<platform::BarButtonItem> rightBarButtonItemWithTitle(
        const std::string& title, T* target, void (T::*method)(), const platform::Rect& frame)
    {
        return rightBarButtonItemWithTitle(title, bind(target, method), frame);
    }
    template<class T>
    static std::shared_ptr<platform::BarButtonItem> rightBarButtonItemWithTitle2(
        const std::string& title, T* target, void (T::*method)(), const platform::Rect& frame, int titleType)
    {
        return rightBarButtonItemWithTitle2(title, bind(target, method), frame, titleType);
    }
    template<class T>
    static std::shared_ptr<platform::BarButtonItem> backButtonItemWithTarget(T* target, void (T::*method)())
    {
        return backButtonItemWithTarget(bind(target, method));
    }
    template<class T>
    static std::shared_ptr<platform::BarButtonItem> backPageItem(
        T* target, void (T::*method)(), const std::string& identifier = kBackPageIdentifier)
    {
        return backPageItem(bind(target, method), identifier);
    }

    // The running system's version text ("7.1"); settable for tests.
    static std::string systemVersion();
    static void setSystemVersion(const std::string& version);

    template<class T>
    static Action bind(T* target, void (T::*method)())
    {
        return platform::bindWeak(target, method);
    }
};

// The major number of the system version (9 for "9.3.2"), computed on the
// first call and kept for the process.
int SystemMajorVersion();

} // namespace hs
