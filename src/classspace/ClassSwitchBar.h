#pragma once
// The class bar of the class screens: the class shown ("grade name" followed
// by "name", one of the signed-in community user's classes) with an arrow,
// 36 points tall. A tap opens the class chooser below it in the host view, as
// tall as its rows (capped at the host's height less 44) plus 9, and closes it
// again. Picking another class shows it and tells the owner; the class shown
// again changes nothing. The user's classes may come after the bar is made (a
// screen opened during the sign-in chain): the bar then shows the class asked
// for and tells the owner, as a pick does.
#include "widgets/CustomTableMenu.h"

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class GestureRecognizer;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class ClassSwitchBar : public platform::View, public CustomTableMenuDelegate {
public:
    static constexpr double kHeight = 36;
    // The arrow while the chooser is hidden and while it shows.
    static constexpr const char* kArrowClosed = "classswitch_open";
    static constexpr const char* kArrowOpen = "classswitch_close";
    static constexpr const char* kAccessibilityId = "classSwitch";

    // `changed` runs after another class was picked.
    ClassSwitchBar(double width, std::function<void()> changed);
    ~ClassSwitchBar() override;

    // Shows the class at `index` of the user's classes; a negative index counts
    // from the end. No such class: an empty label and class id, until the
    // user's classes change and hold it.
    void showClass(int index);
    const std::string& currentClassId() const { return currentClassId_; }
    const std::shared_ptr<platform::Label>& classLabel() const { return classLabel_; }
    const std::shared_ptr<platform::ImageView>& arrow() const { return arrow_; }
    // Nothing before the first tap.
    const std::shared_ptr<CustomTableMenu>& classMenu() const { return classMenu_; }

    // The bar's tap: shows or hides the chooser.
    void showClassList();
    void didSelectIndex(int index, const std::string& className) override;

private:
    void tapped(platform::GestureRecognizer&);
    // The user's classes came or changed: a class no longer among them (or none shown)
    // gives way to the one asked for, and the owner is told.
    void classesChanged();

    std::function<void()> changed_;
    std::string currentClassId_;
    int askedIndex_ = 0;
    platform::ObserverToken classesObserver_;
    std::shared_ptr<platform::Label> classLabel_;
    std::shared_ptr<platform::ImageView> arrow_;
    std::shared_ptr<CustomTableMenu> classMenu_;
    platform::SelfDelegate self_;
};

} // namespace hs
