#pragma once
// The class row of the timetable screens: the class's name with an arrow; a tap
// opens or closes the class chooser (CustomTableMenu) under the row in the
// host view, and a chosen class shows its name and, when it is another class,
// goes to the owner.
#include "addressbook/TimetableClasses.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/View.h"
#include "widgets/CustomTableMenu.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class TimetableClassRow : public platform::View, public CustomTableMenuDelegate {
public:
    TimetableClassRow(const platform::Rect& frame, std::string classId);
    ~TimetableClassRow() override;

    // The view the chooser opens in (not owned; the row's superview by default).
    void setMenuHost(platform::View* host) { host_ = host; }
    void setOnChoose(std::function<void(const TimetableClasses::Entry&)> onChoose)
    {
        onChoose_ = std::move(onChoose);
    }

    const std::string& classId() const { return classId_; }
    const std::shared_ptr<CustomTableMenu>& menu() const { return menu_; }
    // Opens or closes the chooser.
    void pressClassBtn();

    void didSelectIndex(int index, const std::string& className) override;

private:
    void setOpen(bool open);

    std::string classId_;
    std::shared_ptr<platform::Button> button_;
    std::shared_ptr<platform::Label> classLabel_;
    std::shared_ptr<platform::ImageView> classImageView_;
    std::shared_ptr<CustomTableMenu> menu_;
    platform::View* host_ = nullptr;
    std::function<void(const TimetableClasses::Entry&)> onChoose_;
    platform::SelfDelegate self_;
};

} // namespace hs
