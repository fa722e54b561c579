#pragma once
// "编辑成绩": a teacher chooses students in the recipient picker, adds one
// column per subject, types each subject's name and the students' scores, and
// sends every student who has a score one text of subject-and-score pairs, all
// in one "sendmsgbatch" (message type "4"). It dresses its own navigation bar.
#include "core/RequestSlot.h"
#include "clients/familyschool/ContactSelection.h"
#include "clients/familyschool/QLNScoreModel.h"
#include "familyschool/QLNTextScore.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class Control;
class Label;
struct Notification;
class ScrollView;
class TextField;
} // namespace platform

namespace hs {

class QLNSendListViewController : public platform::ViewController, public QLNTextScoreDelegate {
public:
    static constexpr const char* kTitle = "编辑成绩";
    static constexpr int kAddTag = 100;
    static constexpr int kClearTag = 101;

    QLNSendListViewController();
    ~QLNSendListViewController() override;

    void viewDidLoad() override;

    // Actions.
    // The picker button, made on first use.
    const std::shared_ptr<platform::Button>& userButton();
    void getUserList();
    void btnClick(platform::Control& sender);
    void sendMsg();
    void backPage();
    // A tap anywhere on the view ends editing, so the field records its value.
    void tapOnce();
    void textscoreTouch(QLNTextScore& column, platform::TextField& field) override;

    // The messages a send would post now: one per student with a score, in the
    // order each student's first score was recorded.
    std::vector<std::pair<std::string, std::string>> messages() const; // (recivid, messagecontent)

    int numText() const { return numText_; }
    const std::vector<QLNScoreModel>& sendArr() const { return sendArr_; }
    const std::shared_ptr<platform::TextField>& userTextField() const { return userTextField_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::Button>& sendButton() const { return sendButton_; }
    const std::string& recivID() const { return recivID_; }
    // The text a forwarded message brought.
    const std::string& contantTitle() const { return contantTitle_; }
    void setContantTitle(std::string text) { contantTitle_ = std::move(text); }

private:
    void showUser(const platform::Notification& notification);
    // The detail's hand-overs: a reply addresses the message's sender (and
    // needs no picker), a forward keeps the message's text.
    void gotoReply(const platform::Notification& notification);
    void gotoForward(const platform::Notification& notification);
    void layOutNames();
    void removeColumns();
    void showMsg(const std::string& text);
    // The keyboard is observed, but the columns stay where they are: the
    // fields sit at the top of the scrolling area, above any keyboard.
    void registerForKeyboardNotifications();
    void keyboardWasShown() { }
    void keyboardWasHidden() { }

    std::optional<ContactSelection> nameArr_;
    int numText_ = 0;
    std::map<int, std::string> kindDic_;
    std::vector<QLNScoreModel> sendArr_;
    std::string recivID_;
    std::string contantTitle_;
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};

    std::shared_ptr<platform::TextField> userTextField_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::Button> userBtn_;
    std::shared_ptr<platform::Label> textnum_;
    std::shared_ptr<platform::Button> sendButton_;
    platform::SelfDelegate self_;
};

} // namespace hs
