#pragma once
// The class-space tab of the older swipe-tab shell: a header with the user's
// photo, name and current class with its class switch, and a board of buttons
// that each ask the older main screen ("TabMainShowViewNotification" with a
// code) to open a class function. The address book and the dial entry (the
// teacher's family numbers) are a teacher's; a parent does not see them. A
// class chosen in the switch is stored under "classid", "classname" and
// "CLASS_ID" (a parent's also under "id").
#include "screenkit/BaseViewController.h"
#include "widgets/OlderClassSwitch.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class TabClassSpaceViewController : public BaseViewController {
public:
    static constexpr const char* kShowPageNotification = "TabMainShowViewNotification";

    TabClassSpaceViewController();
    ~TabClassSpaceViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void changeclass();
    void loadProfile();
    void hideAddrlist();

    // The board's buttons: each posts its code.
    void addDissus();
    void disscuss();
    void addPhoto();
    void photoList();
    void FamTab();
    void netDisk();
    void reporterStation();
    void addChat();
    void addrlist();
    void mood();
    // The board's buttons in order.
    const std::vector<std::shared_ptr<platform::Button>>& board() const { return board_; }

    const std::shared_ptr<platform::Label>& className() const { return className_; }
    const std::shared_ptr<platform::Button>& changeClassButton() const { return changeClass_; }
    const std::shared_ptr<OlderClassSwitch>& classSwitch() const { return classSwitch_; }
    // The button of a board title ("通讯录"...), nullptr when there is none.
    std::shared_ptr<platform::Button> boardButton(const std::string& title) const;

private:
    void buildHeader();
    void buildBoard();
    void placeArrow();
    void post(const char* code);

    std::shared_ptr<platform::ImageView> skin_top_;
    std::shared_ptr<platform::ImageView> skin_bg_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> userName_;
    std::shared_ptr<platform::Label> className_;
    std::shared_ptr<platform::Button> changeClass_;
    std::shared_ptr<OlderClassSwitch> classSwitch_;
    std::vector<std::shared_ptr<platform::Button>> board_;
    // The teacher's entries with their captions: bt6 and bt7 with their labels.
    std::vector<platform::View::Ptr> teacherOnly_;
};

} // namespace hs
